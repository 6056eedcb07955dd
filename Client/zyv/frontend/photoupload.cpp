#include "frontend/photoupload.h"

#include <cstring>

namespace {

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
