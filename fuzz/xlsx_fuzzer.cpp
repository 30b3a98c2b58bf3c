// Spreadsheet packages: the zip container and the XML parts of the workbook.
#include <exception>

#include "FuzzInput.h"
#include "files/ExcelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = vantrosk::fuzz::WriteInput(data, size, "book.xlsx");
  try {
    vantrosk::VRAL::Excel::File book;
    book.load(file);
  } catch (const std::exception&) {
  }
  return 0;
}
