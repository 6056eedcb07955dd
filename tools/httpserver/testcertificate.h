// A self-signed TLS certificate made on the spot for a loopback test server, with its
// private key, written as PEM files into a fresh temporary folder that the object
// removes again. A client trusts it by naming CertificateFile() as its CA file.
#pragma once

#include <string>
#include <vector>

class TestCertificate {
 public:
  // `names` are the host names and IPv4 addresses the certificate is valid for.
  // Throws std::runtime_error when OpenSSL cannot make or write it.
  explicit TestCertificate(const std::vector<std::string>& names = {"127.0.0.1", "localhost"});
  ~TestCertificate();

  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  const std::string& CertificateFile() const { return certificate_file_; }
  const std::string& KeyFile() const { return key_file_; }

 private:
  std::string folder_;
  std::string certificate_file_;
  std::string key_file_;
};
