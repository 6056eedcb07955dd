// The avatar picture's upload to the picture web server: the fixed parts of the request
// and the pieces of the multipart body, the picture's file name, and the request's send
// on a thread of its own.
#pragma once

#include <wininet.h>

#include <atomic>
#include <string>
#include <vector>

#include "kzdef.h"

extern const char kPhotoUploadAgent[];   // "ZyvImageUpload"
extern const char kPhotoUploadObject[];  // "/avatar/avatarupload.aspx"
// The request's header block, added at once.
extern const char kPhotoUploadHeaders[];
// What follows the picture's bytes in the body.
extern const char kPhotoUploadTail[];

// The body's head before the picture's bytes, naming `picture_path` (8-bit text) in its
// "filename" value. CR, LF and '"' are left out of the value, so no name can end the
// value or the part's header early.
std::string PhotoUploadHead(const char* picture_path);

// The account name as a file name: path separators and the characters a file name
// cannot hold (control characters and : * ? " < > |) are left out, so the picture stays
// in its folder whatever the server calls the player. Bytes above 127 (double-byte
// text) are kept.
std::string PhotoFileStem(const char* account);

// 1 for a 2xx answer.
inline int IsUploadAccepted(DWORD status) { return status >= 200 && status < 300; }

// Sends the upload's request on a worker thread, so that no frame waits on the picture
// server; the screen asks each frame how it went. Closing the request on the screen's
// thread ends a send still waiting on the server.
class PhotoUploadSender {
 public:
  enum Outcome { kNotStarted, kSending, kAccepted, kRefused };

  PhotoUploadSender() = default;
  ~PhotoUploadSender() { Wait(); }
  PhotoUploadSender(const PhotoUploadSender&) = delete;
  PhotoUploadSender& operator=(const PhotoUploadSender&) = delete;

  // Sends `body` on `request` and reads the answer's status; 0 when no thread could be
  // made. Once only.
  int Start(HINTERNET request, std::vector<BYTE> body);
  Outcome Result() const { return m_nOutcome.load(); }
  // Waits for the worker to end; close the request first when the server may never answer.
  void Wait();

 private:
  static DWORD Run(LPVOID self);

  HINTERNET m_hRequest = nullptr;
  std::vector<BYTE> m_Body;
  std::atomic<Outcome> m_nOutcome{kNotStarted};
  HANDLE m_hThread = nullptr;
};
