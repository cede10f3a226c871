// lib/numbers.cpp: arithmetic, comparisons, conversions, mathematical functions and the
// pseudo-random generator.
//
// Fixnums are 32-bit two's-complement integers whose arithmetic wraps modulo 2^32; it is done on
// uint32_t and converted back, so no overflow is ever undefined. Mixed operands are computed as
// doubles and give a flonum. Text results are built in PICTURE_RESULT_SIZE buffers and cut at
// 255 characters.

#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "io/picture.h"
#include "lib/builtins.h"

// The state of rnd; every run starts from 1 until randomize reseeds it.
static uint32_t random_state = 1;

static int32_t wrap(uint32_t n) { return static_cast<int32_t>(n); }
static uint32_t bits(int32_t n) { return static_cast<uint32_t>(n); }

// Checks both arguments of a two-argument operator, the first one first.
static void need_two_numbers(Obj who) {
  need_args(who, 2, 2);
  need_number(who, arg(0));
  need_number(who, arg(1));
}

enum ArithOp { OP_ADD, OP_SUB, OP_MUL, OP_DIV };

// The mixing rule: two fixnums give the wrapped fixnum result, anything else a flonum.
static Obj arith(Obj who, ArithOp op) {
  need_two_numbers(who);
  Obj a = arg(0);
  Obj b = arg(1);
  if (is_fixnum(a) && is_fixnum(b)) {
    int32_t x = fixnum_value(a);
    int32_t y = fixnum_value(b);
    switch (op) {
      case OP_ADD:
        return make_fixnum(wrap(bits(x) + bits(y)));
      case OP_SUB:
        return make_fixnum(wrap(bits(x) - bits(y)));
      case OP_MUL:
        return make_fixnum(wrap(bits(x) * bits(y)));
      case OP_DIV:
        if (y == 0) {
          signal_error(who, ERR_DIVISION_BY_ZERO, b);
        }
        if (y == -1) {
          return make_fixnum(wrap(0u - bits(x)));  // the most negative fixnum stays itself
        }
        return make_fixnum(x / y);
    }
  }
  double x = number_value(a);
  double y = number_value(b);
  switch (op) {
    case OP_ADD:
      return make_flonum(x + y);
    case OP_SUB:
      return make_flonum(x - y);
    case OP_MUL:
      return make_flonum(x * y);
    case OP_DIV:
      break;
  }
  return make_flonum(x / y);
}

// The common case of the two-argument operators: exactly two arguments, read into a and b. The
// operators then finish at once when both are numbers; any other frame goes the general way,
// which checks and reports in the usual order.
static inline bool two_args(Obj* a, Obj* b) {
  int32_t base = frame_base();
  if (StackPointers.arg - base != 2) {
    return false;
  }
  *a = ArgStack[base];
  *b = ArgStack[base + 1];
  return true;
}

// After the test for two fixnums: both numbers, so at least one a flonum, and the operation is
// done on doubles.
static inline bool mixed_numbers(Obj a, Obj b) { return is_number(a) && is_number(b); }

// (+ a b) -> number
Obj bi_plus() {
  Obj a;
  Obj b;
  if (two_args(&a, &b)) {
    if (is_fixnum(a) && is_fixnum(b)) {
      return make_fixnum(wrap(bits(fixnum_value(a)) + bits(fixnum_value(b))));
    }
    if (mixed_numbers(a, b)) {
      return make_flonum(number_value(a) + number_value(b));
    }
  }
  return arith(SymPlus, OP_ADD);
}

// (- a b) -> number
Obj bi_minus() {
  Obj a;
  Obj b;
  if (two_args(&a, &b)) {
    if (is_fixnum(a) && is_fixnum(b)) {
      return make_fixnum(wrap(bits(fixnum_value(a)) - bits(fixnum_value(b))));
    }
    if (mixed_numbers(a, b)) {
      return make_flonum(number_value(a) - number_value(b));
    }
  }
  return arith(SymMinus, OP_SUB);
}

// (* a b) -> number
Obj bi_times() {
  Obj a;
  Obj b;
  if (two_args(&a, &b)) {
    if (is_fixnum(a) && is_fixnum(b)) {
      return make_fixnum(wrap(bits(fixnum_value(a)) * bits(fixnum_value(b))));
    }
    if (mixed_numbers(a, b)) {
      return make_flonum(number_value(a) * number_value(b));
    }
  }
  return arith(SymTimes, OP_MUL);
}

// (/ a b) -> number
Obj bi_quotient() { return arith(SymQuotient, OP_DIV); }

// sum and prod accumulate in a double whatever the arguments, so a fixnum result is the double's
// value cut to 32 bits: exact for sums of fixnums, rounded for products beyond 2^53.
static Obj accumulate(Obj who, double start, bool multiply) {
  double acc = start;
  bool flonum_seen = false;
  int32_t n = arg_count();
  for (int32_t i = 0; i < n; i++) {
    Obj x = arg(i);
    if (!is_number(x)) {
      signal_error(who, ERR_NUMBER_EXPECTED, x);
    }
    flonum_seen = flonum_seen || is_flonum(x);
    acc = multiply ? acc * number_value(x) : acc + number_value(x);
  }
  if (flonum_seen) {
    return make_flonum(acc);
  }
  return make_fixnum(double_to_fixnum(acc));
}

// (sum number...) -> number
Obj bi_sum() { return accumulate(SymSum, 0.0, false); }

// (prod number...) -> number
Obj bi_prod() { return accumulate(SymProd, 1.0, true); }

// (% a b) -> fixnum, with the sign of a
Obj bi_remainder() {
  need_args(SymRemainder, 2, 2);
  int32_t x = need_fixnum(SymRemainder, arg(0));
  int32_t y = need_fixnum(SymRemainder, arg(1));
  if (y == 0) {
    signal_error(SymRemainder, ERR_DIVISION_BY_ZERO, arg(1));
  }
  if (y == -1) {
    return make_fixnum(0);  // x % -1 would trap for the most negative fixnum
  }
  return make_fixnum(x % y);
}

// (^ base exponent) -> flonum
Obj bi_power() {
  need_args(SymPower, 2, 2);
  double exponent = need_number(SymPower, arg(1));  // the exponent is checked first
  double base = need_number(SymPower, arg(0));
  return make_flonum(std::pow(base, exponent));
}

// (1+ n) -> fixnum
Obj bi_one_plus() {
  need_args(SymOnePlus, 1, 1);
  return make_fixnum(wrap(bits(need_fixnum(SymOnePlus, arg(0))) + 1u));
}

// (1- n) -> fixnum
Obj bi_one_minus() {
  need_args(SymOneMinus, 1, 1);
  return make_fixnum(wrap(bits(need_fixnum(SymOneMinus, arg(0))) - 1u));
}

// (abs number) -> number; the argument itself when it is not negative
Obj bi_abs() {
  need_args(SymAbs, 1, 1);
  Obj x = arg(0);
  need_number(SymAbs, x);
  if (is_fixnum(x) && fixnum_value(x) < 0) {
    return make_fixnum(wrap(0u - bits(fixnum_value(x))));
  }
  if (is_flonum(x) && flonum_value(x) < 0.0) {
    return make_flonum(-flonum_value(x));
  }
  return x;
}

// (neg number) -> number
Obj bi_neg() {
  need_args(SymNeg, 1, 1);
  Obj x = arg(0);
  need_number(SymNeg, x);
  if (is_fixnum(x)) {
    return make_fixnum(wrap(0u - bits(fixnum_value(x))));
  }
  return make_flonum(-flonum_value(x));
}

// (int flonum) -> fixnum, the floor
Obj bi_int() {
  need_args(SymInt, 1, 1);
  Obj x = arg(0);
  if (!is_flonum(x)) {
    signal_error(SymInt, ERR_REAL_EXPECTED, x);
  }
  return make_fixnum(double_to_fixnum(std::floor(flonum_value(x))));
}

// (real fixnum) -> flonum
Obj bi_real() {
  need_args(SymReal, 1, 1);
  return make_flonum(static_cast<double>(need_fixnum(SymReal, arg(0))));
}

// The comparisons compare doubles, so mixed types compare by value and any NaN makes every
// relation but /= false.
enum CompareOp { CMP_LESS, CMP_GREATER, CMP_LESS_EQUAL, CMP_GREATER_EQUAL, CMP_EQUAL, CMP_NOT_EQUAL };

static inline Obj compare(Obj who, CompareOp op) {
  Obj p = Nil;
  Obj q = Nil;
  if (!two_args(&p, &q) || !is_number(p) || !is_number(q)) {
    need_args(who, 2, 2);
    need_number(who, arg(0));
    need_number(who, arg(1));
  }
  if (is_fixnum(p) && is_fixnum(q)) {
    // Every fixnum is exact as a double, so comparing the integers gives the same answer.
    int32_t a = fixnum_value(p);
    int32_t b = fixnum_value(q);
    switch (op) {
      case CMP_LESS:
        return truth(a < b);
      case CMP_GREATER:
        return truth(a > b);
      case CMP_LESS_EQUAL:
        return truth(a <= b);
      case CMP_GREATER_EQUAL:
        return truth(a >= b);
      case CMP_EQUAL:
        return truth(a == b);
      case CMP_NOT_EQUAL:
        break;
    }
    return truth(a != b);
  }
  double x = number_value(p);
  double y = number_value(q);
  switch (op) {
    case CMP_LESS:
      return truth(x < y);
    case CMP_GREATER:
      return truth(x > y);
    case CMP_LESS_EQUAL:
      return truth(x <= y);
    case CMP_GREATER_EQUAL:
      return truth(x >= y);
    case CMP_EQUAL:
      return truth(x == y);
    case CMP_NOT_EQUAL:
      break;
  }
  return truth(x != y);
}

// (< a b) -> t or nil
Obj bi_less() { return compare(SymLess, CMP_LESS); }

// (> a b) -> t or nil
Obj bi_greater() { return compare(SymGreater, CMP_GREATER); }

// (<= a b) -> t or nil
Obj bi_less_equal() { return compare(SymLessEqual, CMP_LESS_EQUAL); }

// (>= a b) -> t or nil
Obj bi_greater_equal() { return compare(SymGreaterEqual, CMP_GREATER_EQUAL); }

// (= a b) -> t or nil
Obj bi_num_equal() { return compare(SymNumEqual, CMP_EQUAL); }

// (/= a b) -> t or nil
Obj bi_num_not_equal() { return compare(SymNumNotEqual, CMP_NOT_EQUAL); }

// (number? x) -> t or nil
Obj bi_is_number() {
  need_args(SymIsNumber, 1, 1);
  return truth(is_number(arg(0)));
}

// (int? x) -> t or nil
Obj bi_is_int() {
  need_args(SymIsInt, 1, 1);
  return truth(is_fixnum(arg(0)));
}

// (real? x) -> t or nil
Obj bi_is_real() {
  need_args(SymIsReal, 1, 1);
  return truth(is_flonum(arg(0)));
}

// The number is checked before the picture.
static Obj nformat(Obj who, bool grouping) {
  need_args(who, 2, 2);
  double value = need_number(who, arg(1));
  const char* picture = need_text(who, arg(0));
  char text[PICTURE_RESULT_SIZE];
  format_number_picture(text, sizeof text, picture, value, grouping);
  return make_string(text);
}

// (nformat1 picture number) -> string
Obj bi_nformat1() { return nformat(SymNformat1, false); }

// (nformat2 picture number) -> string, with thousands separators
Obj bi_nformat2() { return nformat(SymNformat2, true); }

// (numberToString number) -> string
Obj bi_number_to_string() {
  need_args(SymNumberToString, 1, 1);
  Obj x = arg(0);
  need_number(SymNumberToString, x);
  char text[PICTURE_RESULT_SIZE];  // snprintf cuts a longer text (a flonum above 1e248)
  if (is_fixnum(x)) {
    std::snprintf(text, sizeof text, "%d", fixnum_value(x));
  } else {
    std::snprintf(text, sizeof text, "%f", flonum_value(x));
  }
  return make_string(text);
}

// (stringToNumber text) -> number
//
// Reads digits, at most one point and at most one minus sign, from the first character on, and
// stops at anything else. The minus counts wherever it stands ("3-" is -3). The fraction is
// summed digit by digit, so it may differ from the nearest double in the last bit.
Obj bi_string_to_number() {
  need_args(SymStringToNumber, 1, 1);
  const char* p = need_text(SymStringToNumber, arg(0));
  bool minus = false;
  int k = 0;  // 0 before the point, then the place of the next decimal
  double integer_part = 0.0;
  double fraction = 0.0;
  for (; *p != '\0'; p++) {
    char c = *p;
    if (c == '-') {
      if (minus) {
        break;
      }
      minus = true;
    } else if (c == '.') {
      if (k != 0) {
        break;
      }
      k = 1;
    } else if (c >= '0' && c <= '9') {
      double d = c - '0';
      if (k == 0) {
        integer_part = integer_part * 10.0 + d;
      } else {
        fraction += d * std::pow(10.0, -k);
        if (k < 100000) {  // beyond this every further digit adds 0.0 anyway
          k++;
        }
      }
    } else {
      break;
    }
  }
  double value = integer_part + fraction;
  if (minus) {
    value = -value;
  }
  if (k != 0) {
    return make_flonum(value);
  }
  return make_fixnum(double_to_fixnum(value));
}

// (ushort n) -> fixnum 0..65535
Obj bi_ushort() {
  need_args(SymUshort, 1, 1);
  return make_fixnum(static_cast<int32_t>(bits(need_fixnum(SymUshort, arg(0))) & 0xffffu));
}

// (sin x) -> flonum
Obj bi_sin() {
  need_args(SymSin, 1, 1);
  return make_flonum(std::sin(need_number(SymSin, arg(0))));
}

// (cos x) -> flonum
Obj bi_cos() {
  need_args(SymCos, 1, 1);
  return make_flonum(std::cos(need_number(SymCos, arg(0))));
}

// (sqrt x) -> flonum; a negative x gives NaN
Obj bi_sqrt() {
  need_args(SymSqrt, 1, 1);
  return make_flonum(std::sqrt(need_number(SymSqrt, arg(0))));
}

// (randomize) -> nil; seeds rnd from the clock (seconds since 1970)
Obj bi_randomize() {
  need_args(SymRandomize, 0, 0);
  random_state = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
  return Nil;
}

// (rnd) -> flonum in [0.0, 1.0]
//
// A linear congruential generator; its output is bits 16..30 of the new state, 0..32767, and
// both ends of the range can occur.
Obj bi_rnd() {
  need_args(SymRnd, 0, 0);
  random_state = random_state * 214013u + 2531011u;
  uint32_t out = (random_state >> 16) & 32767u;
  return make_flonum(static_cast<double>(out) / 32767.0);
}
