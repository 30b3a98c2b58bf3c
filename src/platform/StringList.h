#pragma once
// A list of text lines, the unit in which every data file is read and written.

#include <filesystem>
#include <string>
#include <vector>

namespace vantrosk {

class TStringList {
 public:
  TStringList() = default;
  explicit TStringList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // Replaces the lines with the file's lines; CR LF, LF and lone CR all end a line, and a
  // final line ending adds no empty line. Throws EFileError when the file cannot be read.
  void LoadFromFile(const std::filesystem::path& path);
  // Writes every line followed by CR LF, replacing the file. Throws EFileError on failure.
  void SaveToFile(const std::filesystem::path& path) const;
  // Splits text into lines with the same rules as LoadFromFile.
  void SetText(const std::string& text);
  // Every line followed by CR LF.
  std::string Text() const;

  int Count() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Insert(int index, std::string line);
  void Delete(int index);
  // Index of the first line equal to text, -1 when absent.
  int IndexOf(const std::string& text) const;

  const std::string& operator[](int i) const { return lines_[static_cast<size_t>(i)]; }
  std::string& operator[](int i) { return lines_[static_cast<size_t>(i)]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }
  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace vantrosk
