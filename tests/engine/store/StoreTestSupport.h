#pragma once
// A scratch folder per test and small file helpers for the store tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace storetest {

namespace fs = std::filesystem;

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("brawnix-store-") + std::to_string(::getpid()) + "-" +
                       info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    m_dir = Base() / name;
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  // Where scratch folders go: the system's temporary folder unless a test needs another.
  virtual fs::path Base() const { return fs::temp_directory_path(); }
  fs::path File(const std::string& name = "prefs.db") const { return m_dir / name; }
  fs::path Dir() const { return m_dir; }

  // Names in the folder that start with `prefix`.
  std::vector<std::string> Named(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) {
      std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0) names.push_back(n);
    }
    return names;
  }

 private:
  fs::path m_dir;
};

inline std::vector<char> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Which keys the store says it restored, and from which backup file (its log lines
// `Prefs store restored from FILE: "a", "b"`).
template <class Capture>
std::map<std::string, std::string> RestoredKeys(const Capture& log) {
  static const std::string kLead = "Prefs store restored from ";
  std::map<std::string, std::string> out;
  for (const auto& line : log.Lines()) {
    if (line.text.rfind(kLead, 0) != 0) continue;
    std::size_t colon = line.text.find(": \"", kLead.size());
    if (colon == std::string::npos) continue;
    std::string from = line.text.substr(kLead.size(), colon - kLead.size());
    for (std::size_t at = colon + 2; at < line.text.size();) {
      std::size_t end = line.text.find('"', at + 1);
      if (end == std::string::npos) break;
      out[line.text.substr(at + 1, end - at - 1)] = from;
      at = end + 3;  // past `", "`
    }
  }
  return out;
}

}  // namespace storetest
