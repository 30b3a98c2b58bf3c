#include "files/ExcelCell.h"

#include <utility>

namespace vantrosk::VRAL::Excel {

Cell::Cell(std::string text, std::uint8_t fontR, std::uint8_t fontG, std::uint8_t fontB, std::uint8_t fillR,
           std::uint8_t fillG, std::uint8_t fillB)
    : text_(std::move(text)), style_{Font{{fontR, fontG, fontB}}, Fill{{fillR, fillG, fillB}}} {}

}  // namespace vantrosk::VRAL::Excel
