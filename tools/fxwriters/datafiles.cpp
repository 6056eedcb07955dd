// The game folder's files as the kit and the writers lay them down.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "fxwriters.h"

namespace fxwriters {

namespace {

std::vector<std::string>& WrittenList() {
  static std::vector<std::string> written;
  return written;
}

}  // namespace

std::string DataArchive(const std::vector<ZgaNode>& root) {
  ZgaWriteOptions options;
  options.dot_entries = true;  // the game walks "." inside the archive
  return ZgaBuildArchive(root, options);
}

void WriteDataFile(const std::string& folder, const std::string& relative, const std::string& bytes) {
  const std::filesystem::path target = std::filesystem::path(folder) / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + target.string());
  std::vector<std::string>& written = WrittenList();
  if (std::find(written.begin(), written.end(), relative) == written.end()) written.push_back(relative);
}

const std::vector<std::string>& WrittenDataFiles() { return WrittenList(); }

void WriteDataArchive(const std::string& folder, const std::string& relative, const std::vector<ZgaNode>& root) {
  WriteDataFile(folder, relative, DataArchive(root));
}

void WriteTextureArchive(const std::string& folder, const std::string& name, std::vector<ZgaNode> files) {
  WriteDataArchive(folder, "Textures/" + name, {ZgaDirectory("Textures", std::move(files))});
}

void WriteArchiveFile(const std::string& folder, const std::string& name, const std::string& archive) {
  WriteDataFile(folder, "Effects/" + name, archive);
}

}  // namespace fxwriters
