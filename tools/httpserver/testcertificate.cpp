/*
 * Makes an elliptic-curve key and a certificate signed with that same key, and writes both as PEM
 * files into a new folder under /tmp. The constructor makes the folder, then the key, then the
 * certificate, which needs the key, and last the files. Check turns the failures it is given into
 * exceptions. The destructor removes what the constructor wrote.
 */
#include "testcertificate.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The free function is part of the type, so the smart pointers need not store one.
template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* object) const { Free(object); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

bool IsAddress(const std::string& name) {
  // Only dotted IPv4 text gives 1 here; "localhost" gives 0 and is listed as a DNS name.
  in_addr address;
  return inet_pton(AF_INET, name.c_str(), &address) == 1;
}

void AddExtension(X509* certificate, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is passed as both issuer and subject because it signs itself.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Check(extension != nullptr, "extension");
  X509_add_ext(certificate, extension, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(extension);
}

CertificatePtr MakeCertificate(EVP_PKEY* key, const std::vector<std::string>& names) {
  CertificatePtr certificate(X509_new());
  Check(certificate != nullptr, "allocation");
  X509* cert = certificate.get();
  // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(getpid()));
  // Starting an hour back lets a client whose clock runs slightly behind accept it; it ends a day
  // from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* subject = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(names.front().c_str()), -1, -1, 0);
  X509_set_issuer_name(cert, subject);

  std::string alternatives;
  for (const std::string& name : names)
    alternatives += (alternatives.empty() ? "" : ",") + std::string(IsAddress(name) ? "IP:" : "DNS:") + name;
  AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
  AddExtension(cert, NID_subject_alt_name, alternatives);
  // Signing comes last because the signature covers every field set above.
  Check(X509_sign(cert, key, EVP_sha256()) > 0, "signature");
  return certificate;
}

template <class Writer>
void WritePem(const std::string& path, Writer write) {
  FILE* file = fopen(path.c_str(), "w");
  Check(file != nullptr, "file");
  bool ok = write(file);
  // Closed before the result is checked, so a failed write does not leave the file open.
  fclose(file);
  Check(ok, "PEM");
}

}  // namespace

TestCertificate::TestCertificate(const std::vector<std::string>& names) {
  // MakeCertificate takes the first name as the common name, so the list must not be empty.
  Check(!names.empty(), "no names");
  char pattern[] = "/tmp/bxcertXXXXXX";
  Check(mkdtemp(pattern) != nullptr, "folder");
  folder_ = pattern;
  certificate_file_ = folder_ + "/certificate.pem";
  key_file_ = folder_ + "/key.pem";

  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key");
  CertificatePtr certificate = MakeCertificate(key.get(), names);
  WritePem(certificate_file_, [&](FILE* file) { return PEM_write_X509(file, certificate.get()) == 1; });
  WritePem(key_file_, [&](FILE* file) {
    return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  });
}

TestCertificate::~TestCertificate() {
  unlink(certificate_file_.c_str());
  unlink(key_file_.c_str());
  // rmdir removes only an empty folder, so the files have to go first.
  rmdir(folder_.c_str());
}
