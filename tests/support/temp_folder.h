#pragma once
// A fresh folder under the system's temporary directory for one test, removed with the object.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace bolt_test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "bolt-test-") {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace bolt_test
