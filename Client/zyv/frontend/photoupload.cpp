/*
 * Builds the text around an uploaded picture and sends the finished body on a worker thread. The
 * caller puts the body together from PhotoUploadHead, the picture's bytes and kPhotoUploadTail,
 * then hands it to Start. The worker reports back only through the atomic outcome, which Result
 * reads without waiting.
 */
#include "frontend/photoupload.h"

#include <windows.h>

#include <cstring>
#include <utility>

namespace {

// In a multipart body two extra dashes precede the boundary named in the header, and the tail adds
// two more after it; the three strings must change together.
const char kBoundaryLine[] = "-----------------------------7d13a23b368";

bool IsRefusedInFileName(unsigned char c) { return c < 0x20 || c == 0x7F || strchr("\\/:*?\"<>|", c) != nullptr; }

}  // namespace

const char kPhotoUploadAgent[] = "ZyvImageUpload";
const char kPhotoUploadObject[] = "/avatar/avatarupload.aspx";
const char kPhotoUploadHeaders[] =
    "Accept: text/*\r\nContent-Type: multipart/form-data; boundary=---------------------------7d13a23b368\r\n"
    "User-Agent: DIVud\r\n";
const char kPhotoUploadTail[] = "\r\n\r\n-----------------------------7d13a23b368--\r\n";

std::string PhotoUploadHead(const char* picture_path) {
  std::string value;
  for (const char* c = picture_path != nullptr ? picture_path : ""; *c != 0; ++c)
    if (*c != '\r' && *c != '\n' && *c != '"') value += *c;
  return std::string("\r\n") + kBoundaryLine + "\r\nContent-Disposition: form-data; name=\"upfile1\"; filename=\"" +
         value + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
}

std::string PhotoFileStem(const char* account) {
  std::string stem;
  for (const char* c = account != nullptr ? account : ""; *c != 0; ++c)
    if (!IsRefusedInFileName(static_cast<unsigned char>(*c))) stem += *c;
  return stem;
}

int PhotoUploadSender::Start(HINTERNET request, std::vector<BYTE> body) {
  // The outcome never returns to kNotStarted, so a second upload needs a new sender.
  if (m_nOutcome.load() != kNotStarted) return 0;
  m_hRequest = request;
  m_Body = std::move(body);
  // Set before the thread exists; set afterwards, it could overwrite the result of a worker that
  // finished quickly.
  m_nOutcome = kSending;
  m_hThread = CreateThread(nullptr, 0, &PhotoUploadSender::Run, this, 0, nullptr);
  if (m_hThread != nullptr) return 1;
  m_nOutcome = kRefused;
  return 0;
}

// A request the server refused (any answer but 2xx) failed as much as one never sent.
DWORD PhotoUploadSender::Run(LPVOID self_pointer) {
  auto* self = static_cast<PhotoUploadSender*>(self_pointer);
  DWORD status = 0, length = sizeof(status);
  const bool answered =
      HttpSendRequestA(self->m_hRequest, nullptr, 0, self->m_Body.data(), static_cast<DWORD>(self->m_Body.size())) &&
      HttpQueryInfoA(self->m_hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr);
  // A send that failed or an answer such as 404 ends as kRefused.
  self->m_nOutcome = answered && IsUploadAccepted(status) ? kAccepted : kRefused;
  return 0;
}

void PhotoUploadSender::Wait() {
  if (m_hThread == nullptr) return;
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  // The worker reads the body until it ends, so the memory is freed only after the wait; the swap
  // gives back the capacity too.
  std::vector<BYTE>().swap(m_Body);
}
