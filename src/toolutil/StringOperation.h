#pragma once
// Arithmetic on non-negative decimal integers of any length, held as digit strings (most
// significant digit first). Leading zeros are allowed in operands and never appear in results;
// zero is "0".
//
// An operand that is empty or holds anything but the digits 0-9, and a division by zero, are
// refused: the operation returns nullopt (and logs why) instead of a number.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringOperation {
 public:
  struct Quotient {
    std::string quotient;
    std::string remainder;
    bool operator==(const Quotient&) const = default;
  };

  // 1, -1 or 0 by numeric value (leading zeros do not make a number bigger). Digit strings only.
  static int num1BiggerThanNum2(std::string_view num1, std::string_view num2);
  // The shorter of the two, left-padded with zeros to the longer one's length.
  static std::string InitString(std::string_view a, std::string_view b);

  static std::optional<std::string> Add(std::string_view num1, std::string_view num2);
  // Negative differences carry a leading "-".
  static std::optional<std::string> Sub(std::string_view num1, std::string_view num2);
  static std::optional<std::string> Mut(std::string_view num1, std::string_view num2);
  static std::optional<Quotient> Des(std::string_view num1, std::string_view num2);

  // Drops leading zeros; all zeros (or nothing) gives "0".
  static std::string RemoveZero(std::string_view str);
  static bool IsDigits(std::string_view str);

  // Logs the five operations on "123456" and "5" (or on the first two arguments).
  static void Main(const std::vector<std::string>& args);
};
