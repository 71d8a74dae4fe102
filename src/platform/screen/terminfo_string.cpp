/*
 * Expands a terminfo capability in one pass from left to right: plain characters are copied to the
 * output, and `%` operations work on a small integer stack. Operands are pushed before the
 * operator that pops them, so the order of operations in the text matters. Conditionals need no
 * tree: the pass jumps forward over the part not taken. Stack, parameters and variables live for
 * one call, so nothing carries over. Padding is removed by a separate scan that does not interpret
 * `%`.
 */
#include "platform/screen/terminfo_string.h"

#include <array>
#include <cstddef>

namespace platform {
namespace {

// Holds at most 20 values; a push onto a full stack is dropped, so a long capability cannot write
// past the array.
class ValueStack {
 public:
  void Push(int value) {
    if (size_ < values_.size()) values_[size_++] = value;
  }
  int Pop() { return size_ > 0 ? values_[--size_] : 0; }  // an empty stack gives 0, as in tparm

 private:
  std::array<int, 20> values_{};
  std::size_t size_ = 0;
};

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// From just after a `%t` or `%e` whose part is not taken: the place after the `%e` that starts the
// other part (only when `elseEnds`) or after the `%;` that ends the conditional, nested ones skipped.
std::size_t SkipPart(std::string_view text, std::size_t at, bool elseEnds) {
  // Counts the nested `%?` still open; `%e` and `%;` belong to this conditional only at depth 0.
  // In `%?%p2%tX%;%eY%;` the inner `%;` brings the depth from 1 back to 0, and the `%e` after it
  // ends the skip.
  int depth = 0;
  while (at + 1 < text.size()) {
    if (text[at] != '%') {
      ++at;
      continue;
    }
    const char operation = text[at + 1];
    // Steps over both characters, so that the second `%` of `%%` is not taken as the start of
    // another operation.
    at += 2;
    if (operation == '?') {
      ++depth;
    } else if (operation == ';') {
      if (depth == 0) return at;
      --depth;
    } else if (operation == 'e' && elseEnds && depth == 0) {
      return at;
    }
  }
  return text.size();
}

// A printf conversion `%[[:]flags][width][.precision]` of d, o, x or X, from just after the `%`.
// Returns the place after the conversion, or `at` itself when there is none there.
std::size_t AppendFormatted(std::string& out, std::string_view text, std::size_t at, ValueStack& stack) {
  std::size_t next = at;
  // The colon lets the flags `-` and `+` follow, which right after `%` would be the subtraction
  // and addition operators.
  if (next < text.size() && text[next] == ':') ++next;
  bool left = false, plus = false, space = false, alternate = false;
  for (; next < text.size(); ++next) {
    const char flag = text[next];
    if (flag == '-')
      left = true;
    else if (flag == '+')
      plus = true;
    else if (flag == ' ')
      space = true;
    else if (flag == '#')
      alternate = true;
    else
      break;
  }
  // The `0` is only noted here, not consumed: the width loop reads it as a leading zero, so `05`
  // gives zeros and width 5.
  const bool zeros = next < text.size() && text[next] == '0';
  std::size_t width = 0, precision = 0;
  bool precise = false;
  while (next < text.size() && IsDigit(text[next])) width = width * 10 + static_cast<std::size_t>(text[next++] - '0');
  if (next < text.size() && text[next] == '.') {
    precise = true;
    ++next;
    while (next < text.size() && IsDigit(text[next])) {
      precision = precision * 10 + static_cast<std::size_t>(text[next++] - '0');
    }
  }
  if (next >= text.size()) return at;
  const char conversion = text[next];
  const unsigned base = conversion == 'd'                        ? 10
                        : conversion == 'o'                      ? 8
                        : conversion == 'x' || conversion == 'X' ? 16
                                                                 : 0;
  if (base == 0) return at;
  const int value = stack.Pop();
  const bool negative = conversion == 'd' && value < 0;
  // Negating as unsigned also works for the lowest int, whose magnitude, 2147483648, does not fit
  // an int.
  unsigned magnitude = negative ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const char* digitsOf = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), digitsOf[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (digits.size() < precision) digits.insert(0, precision - digits.size(), '0');
  std::string prefix;
  if (negative)
    prefix = "-";
  else if (conversion == 'd' && plus)
    prefix = "+";
  else if (conversion == 'd' && space)
    prefix = " ";
  else if (alternate && conversion == 'o' && digits[0] != '0')
    prefix = "0";
  else if (alternate && base == 16 && value != 0)
    prefix = conversion == 'X' ? "0X" : "0x";
  // Zeros go between prefix and digits: `%05d` of -42 has 1 prefix character and 2 digits, so 2
  // zeros make it `-0042`. A `-` flag or a precision turns this off, and spaces fill the field
  // instead.
  if (zeros && !left && !precise && prefix.size() + digits.size() < width) {
    digits.insert(0, width - prefix.size() - digits.size(), '0');
  }
  std::string field = prefix + digits;
  if (field.size() < width) field.insert(left ? field.size() : 0, width - field.size(), ' ');
  out += field;
  return next + 1;
}

}  // namespace

// With first 4 and second 9, `%i%p1%d;%p2%dH` appends `5;10H`: `%i` makes them 5 and 10, `%p1`
// pushes 5, and `%d` pops and prints it.
void AppendWithParameters(std::string& out, std::string_view text, int first, int second, int third) {
  std::array<int, 9> parameters{first, second, third};
  std::array<int, 26> variables{};
  ValueStack stack;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      out += text[at];
      continue;
    }
    if (++at >= text.size()) break;
    const char operation = text[at];
    switch (operation) {
      case '%':
        out += '%';
        break;
      case 'c': {
        const int value = stack.Pop();
        out += static_cast<char>(value == 0 ? 0x80 : value);  // tparm never puts a NUL into a string
        break;
      }
      case 'p':
        if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
          stack.Push(parameters[static_cast<std::size_t>(text[++at] - '1')]);
        }
        break;
      case 'P':
      case 'g':
        if (at + 1 < text.size()) {
          const char name = text[++at];
          // Upper and lower case share one slot per letter, so `%PA` and `%ga` reach the same
          // variable. Any other name is consumed without touching the stack.
          const int index = name >= 'a' && name <= 'z' ? name - 'a' : name >= 'A' && name <= 'Z' ? name - 'A' : -1;
          if (index < 0) break;
          if (operation == 'P')
            variables[static_cast<std::size_t>(index)] = stack.Pop();
          else
            stack.Push(variables[static_cast<std::size_t>(index)]);
        }
        break;
      case '\'':
        if (at + 1 < text.size()) stack.Push(static_cast<unsigned char>(text[++at]));
        if (at + 1 < text.size() && text[at + 1] == '\'') ++at;
        break;
      case '{': {
        int value = 0;
        while (at + 1 < text.size() && IsDigit(text[at + 1])) value = value * 10 + (text[++at] - '0');
        if (at + 1 < text.size() && text[at + 1] == '}') ++at;
        stack.Push(value);
        break;
      }
      case 'l':
        stack.Pop();
        stack.Push(0);  // the length of a string parameter: the program passes none
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '>':
      case '<':
      case 'A':
      case 'O': {
        // The right operand was pushed last, so it is popped first: `%p1%p2%-` is parameter 1
        // minus parameter 2.
        const int right = stack.Pop();
        const int left = stack.Pop();
        int result = 0;
        switch (operation) {
          case '+':
            result = left + right;
            break;
          case '-':
            result = left - right;
            break;
          case '*':
            result = left * right;
            break;
          case '/':
            result = right != 0 ? left / right : 0;
            break;
          case 'm':
            result = right != 0 ? left % right : 0;
            break;
          case '&':
            result = left & right;
            break;
          case '|':
            result = left | right;
            break;
          case '^':
            result = left ^ right;
            break;
          case '=':
            result = left == right;
            break;
          case '>':
            result = left > right;
            break;
          case '<':
            result = left < right;
            break;
          case 'A':
            result = left != 0 && right != 0;
            break;
          default:
            result = left != 0 || right != 0;
            break;
        }
        stack.Push(result);
        break;
      }
      case '!':
        stack.Push(stack.Pop() == 0);
        break;
      case '~':
        stack.Push(~stack.Pop());
        break;
      case 'i':
        // Values already pushed do not change, so `%i` affects only a `%p` that comes after it.
        ++parameters[0];
        ++parameters[1];
        break;
      case 't':
        // The loop's own `++at` follows, so one is taken off to land on the first character after
        // the skip. In the else part a further `%t` can test again, which gives else-if chains.
        if (stack.Pop() == 0) at = SkipPart(text, at + 1, true) - 1;
        break;
      case 'e':
        // Meeting `%e` in the ordinary pass means the part before it was taken, so the rest is
        // skipped, later `%e` parts included.
        at = SkipPart(text, at + 1, false) - 1;
        break;
      case '?':
      case ';':
        break;
      default:
        // When nothing was recognised, `next` equals `at`, and the character is dropped along with
        // its `%`.
        if (const std::size_t next = AppendFormatted(out, text, at, stack); next != at) at = next - 1;
    }
  }
}

// A delay is `$<`, a number with at most one decimal, then `*` or `/` or both, then `>`; anything else
// that starts with `$<` is text.
std::string WithoutPadding(std::string_view capability) {
  std::string out;
  for (std::size_t at = 0; at < capability.size(); ++at) {
    if (capability.substr(at, 2) == "$<") {
      std::size_t end = at + 2;
      bool digits = false;
      while (end < capability.size() && (IsDigit(capability[end]) || capability[end] == '.')) {
        digits = digits || IsDigit(capability[end]);
        ++end;
      }
      while (end < capability.size() && (capability[end] == '*' || capability[end] == '/')) ++end;
      // Without a digit, as in `$<>`, or without the closing `>`, only the `$` is copied below and
      // the scan resumes at the `<`.
      if (digits && end < capability.size() && capability[end] == '>') {
        at = end;
        continue;
      }
    }
    out += capability[at];
  }
  return out;
}

}  // namespace platform
