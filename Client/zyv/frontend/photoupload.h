// The avatar picture's upload to the picture web server: the fixed parts of the request
// and the pieces of the multipart body, and the picture's file name.
#pragma once

#include <string>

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
