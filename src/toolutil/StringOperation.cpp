/*
 * Does schoolbook arithmetic on digit strings, so no integer type limits the size of a number.
 * Add, Sub, Mut and Des first let Refuse check both operands, then strip leading zeros and work
 * through AddMag and SubMag. Those two helpers do not check for digits, and SubMag also needs a >=
 * b, which its callers settle with num1BiggerThanNum2. No state is kept between calls.
 */
#include "toolutil/StringOperation.h"

#include <algorithm>
#include <cassert>

#include "platform/Log.h"

namespace {

// True means the operation must stop. When both operands are bad, only the first is named in the
// log.
bool Refuse(std::string_view op, std::string_view num1, std::string_view num2) {
  const bool bad1 = !StringOperation::IsDigits(num1), bad2 = !StringOperation::IsDigits(num2);
  if (bad1 || bad2)
    engine::Log::Warning("StringOperation." + std::string(op) + ": \"" +
                         std::string(bad1 ? num1 : num2) + "\" is not a digit string");
  return bad1 || bad2;
}

// Magnitude subtraction of normalised digit strings with a >= b.
std::string SubMag(const std::string& a, const std::string& b) {
  assert(StringOperation::num1BiggerThanNum2(a, b) >= 0);
  std::string out(a.size(), '0');
  int borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // The borrow is taken off before comparing, so da can be -1. In 100 - 1 the digits from the
    // right are 0 - 1, giving 9 with a borrow, then -1 - 0, giving 9 with a borrow, then 0; "099"
    // is trimmed to "99".
    int da = a[a.size() - 1 - i] - '0' - borrow;
    int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    borrow = da < db ? 1 : 0;
    out[a.size() - 1 - i] = static_cast<char>('0' + da + borrow * 10 - db);
  }
  return StringOperation::RemoveZero(out);
}

std::string AddMag(const std::string& a, const std::string& b) {
  // On equal lengths this picks a and InitString returns b, so the two choices must keep matching
  // or one operand would be added to itself.
  const std::string& longer = a.size() >= b.size() ? a : b;
  const std::string padded = StringOperation::InitString(a, b);
  std::string out(longer.size(), '0');
  int carry = 0;
  for (size_t i = longer.size(); i-- > 0;) {
    int s = (longer[i] - '0') + (padded[i] - '0') + carry;
    carry = s / 10;
    out[i] = static_cast<char>('0' + s % 10);
  }
  // A column is at most 9 + 9 + 1 = 19, so the last carry can only be 1: "95" + "07" leaves "02"
  // and becomes "102".
  if (carry) out.insert(out.begin(), '1');
  return StringOperation::RemoveZero(out);
}

}  // namespace

bool StringOperation::IsDigits(std::string_view str) {
  return !str.empty() && std::all_of(str.begin(), str.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string StringOperation::RemoveZero(std::string_view str) {
  size_t first = str.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return std::string(str.substr(first));
}

int StringOperation::num1BiggerThanNum2(std::string_view num1, std::string_view num2) {
  const std::string a = RemoveZero(num1), b = RemoveZero(num2);
  // Without leading zeros the longer number is the bigger one, and at equal length text order is
  // numeric order.
  if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
  int c = a.compare(b);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

std::string StringOperation::InitString(std::string_view a, std::string_view b) {
  std::string_view shorter = a.size() < b.size() ? a : b;
  const size_t width = std::max(a.size(), b.size());
  return std::string(width - shorter.size(), '0') + std::string(shorter);
}

std::optional<std::string> StringOperation::Add(std::string_view num1, std::string_view num2) {
  if (Refuse("Add", num1, num2)) return std::nullopt;
  return AddMag(RemoveZero(num1), RemoveZero(num2));
}

std::optional<std::string> StringOperation::Sub(std::string_view num1, std::string_view num2) {
  if (Refuse("Sub", num1, num2)) return std::nullopt;
  std::string a = RemoveZero(num1), b = RemoveZero(num2);
  const int cmp = num1BiggerThanNum2(a, b);
  if (cmp == 0) return std::string("0");
  // SubMag needs the bigger number first, so the operands are swapped and the sign added: 5 - 8
  // gives "-3".
  if (cmp < 0) return "-" + SubMag(b, a);
  return SubMag(a, b);
}

std::optional<std::string> StringOperation::Mut(std::string_view num1, std::string_view num2) {
  if (Refuse("Mut", num1, num2)) return std::nullopt;
  std::string a = RemoveZero(num1), b = RemoveZero(num2);
  // The bigger operand is the multiplicand; one row per digit of the other, shifted by place.
  if (num1BiggerThanNum2(a, b) < 0) std::swap(a, b);
  std::string total = "0";
  for (size_t r = 0; r < b.size(); ++r) {
    const int digit = b[b.size() - 1 - r] - '0';
    if (digit == 0) continue;
    std::string row(a.size(), '0');
    int carry = 0;
    for (size_t i = a.size(); i-- > 0;) {
      // At most 9 * 9 + 8 = 89, so the carry stays a single digit.
      int p = (a[i] - '0') * digit + carry;
      carry = p / 10;
      row[i] = static_cast<char>('0' + p % 10);
    }
    if (carry) row.insert(row.begin(), static_cast<char>('0' + carry));
    // The zeros give the row its place value: 34 * 12 adds "68" and "340" to reach "408".
    row.append(r, '0');
    total = AddMag(total, row);
  }
  return total;
}

std::optional<StringOperation::Quotient> StringOperation::Des(std::string_view num1,
                                                              std::string_view num2) {
  if (Refuse("Des", num1, num2)) return std::nullopt;
  const std::string a = RemoveZero(num1), b = RemoveZero(num2);
  if (b == "0") {
    engine::Log::Warning("StringOperation.Des: division by zero");
    return std::nullopt;
  }
  // Long division: bring down one digit at a time; each quotient digit is how many times the
  // divisor fits into the partial remainder (at most nine subtractions).
  std::string quotient, rem = "0";
  for (char d : a) {
    // A zero remainder is replaced, not extended, which keeps rem free of leading zeros.
    rem = rem == "0" ? std::string(1, d) : rem + d;
    rem = RemoveZero(rem);
    int count = 0;
    // rem was below b before the new digit came down, so it is now below ten times b and the count
    // fits one digit.
    while (num1BiggerThanNum2(rem, b) >= 0) {
      rem = SubMag(rem, b);
      ++count;
    }
    assert(count <= 9);
    quotient.push_back(static_cast<char>('0' + count));
  }
  // Leading digits smaller than the divisor leave zeros in front: 123456 / 5 builds "024691" with
  // remainder "1", returned as "24691" and "1".
  return Quotient{RemoveZero(quotient), rem};
}

void StringOperation::Main(const std::vector<std::string>& args) {
  // Each default stands in by itself, so a single argument is still paired with "5".
  const std::string a = args.size() > 0 ? args[0] : "123456";
  const std::string b = args.size() > 1 ? args[1] : "5";
  auto show = [](const std::optional<std::string>& r) { return r ? *r : std::string("refused"); };
  engine::Log::Info(a + " + " + b + " = " + show(Add(a, b)));
  engine::Log::Info(a + " - " + b + " = " + show(Sub(a, b)));
  engine::Log::Info(a + " * " + b + " = " + show(Mut(a, b)));
  if (auto q = Des(a, b))
    engine::Log::Info(a + " / " + b + " = " + q->quotient + " remainder " + q->remainder);
  else
    engine::Log::Info(a + " / " + b + " = refused");
  engine::Log::Info(a + " compared with " + b + " = " + std::to_string(num1BiggerThanNum2(a, b)));
}
