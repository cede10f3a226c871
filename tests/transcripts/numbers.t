# Numbers: arithmetic, comparisons, conversions, rnd and number pictures.
#
# Errors are shown through protect, which prints the error line and yields nil.

### arithmetic_mixes_fixnums_and_flonums
<<< input
(+ 1 2)
(+ 1 2.0)
(- 1.5 2)
(- 10 3)
(* 3 4)
(* 2 0.5)
(/ 7 2)
(/ -7 2)
(/ 7 -2)
(/ 7 2.0)
(/ 7.0 2)
(/ 1.0 0)
(/ -1 0.0)
(% 7 2)
(% -7 2)
(% 7 -2)
>>> stdout
=> 3
=> 3.000000
=> -0.500000
=> 7
=> 12
=> 1.000000
=> 3
=> -3
=> -3
=> 3.500000
=> 3.500000
=> inf
=> -inf
=> 1
=> -1
=> 1
=> 

### fixnums_wrap_without_error
<<< input
(+ 2147483647 1)
(- -2147483648 1)
(* 65536 65536)
(* 2147483647 2147483647)
(1+ 2147483647)
(1- -2147483648)
(1+ 5)
(1- 0)
(neg -2147483648)
(abs -2147483648)
(/ -2147483648 -1)
(% -2147483648 -1)
(/ 9 -1)
>>> stdout
=> -2147483648
=> 2147483647
=> 0
=> 1
=> -2147483648
=> 2147483647
=> 6
=> -1
=> -2147483648
=> -2147483648
=> -2147483648
=> 0
=> -9
=> 

### integer_division_by_zero_is_an_error
<<< input
(protect (/ 5 0))
(protect (% 5 0))
(/ 5 0.0)
>>> stdout
=> nil
=> nil
=> inf
=> 
>>> stderr
ERROR, /: division by zero: 0
ERROR, %: division by zero: 0

### argument_counts_and_types
<<< input
(protect (- 5))
(protect (+ 1 2 3))
(protect (< 1 2 3))
(protect (number?))
(protect (rnd 1))
(protect (randomize 1))
(protect (+ 'a 'b))
(protect (* 1 "x"))
(protect (% 7 2.0))
(protect (% 'a 2.0))
(protect (1+ 1.0))
(protect (abs '(1)))
(protect (sqrt 'x))
(protect (< 'a 1))
(protect (>= 1 'b))
>>> stdout
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> 
>>> stderr
ERROR, -: incorrect number of arguments
ERROR, +: incorrect number of arguments
ERROR, <: incorrect number of arguments
ERROR, number?: incorrect number of arguments
ERROR, rnd: incorrect number of arguments
ERROR, randomize: incorrect number of arguments
ERROR, +: number expected: a
ERROR, *: number expected: "x"
ERROR, %: integer number expected: 2.000000
ERROR, %: integer number expected: a
ERROR, 1+: integer number expected: 1.000000
ERROR, abs: number expected: (1)
ERROR, sqrt: number expected: x
ERROR, <: number expected: a
ERROR, >=: number expected: b

### sum_and_prod_take_any_number_of_arguments
<<< input
(sum)
(prod)
(sum 1 2 3)
(sum 1 2.0)
(prod 2 3 4)
(prod 2 0.5)
(sum 2147483647 1)
(prod 65536 65536)
(prod 2147483647 2147483647)
(protect (sum 1 'a 2))
(protect (prod 2 3.0 "4"))
>>> stdout
=> 0
=> 1
=> 6
=> 3.000000
=> 24
=> 1.000000
=> -2147483648
=> 0
=> 0
=> nil
=> nil
=> 
>>> stderr
ERROR, sum: number expected: a
ERROR, prod: number expected: "4"

### two_flonums_and_their_errors
<<< input
(* 1.5 2.5)
(- 0.5 1.5)
(+ 0.25 0.5)
(/ 1.5 0.5)
(< 1.5 2.5)
(>= 2.5 2.5)
(= 0.5 0.5)
(/= 0.5 0.5)
(protect (+ 1.5 'a))
(protect (* 'a 1.5))
(protect (< 1.5 "b"))
(protect (- 1.5 2.5 3.5))
(protect (> 1.5))
>>> stdout
=> 3.750000
=> -1.000000
=> 0.750000
=> 3.000000
=> t
=> t
=> t
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> 
>>> stderr
ERROR, +: number expected: a
ERROR, *: number expected: a
ERROR, <: number expected: "b"
ERROR, -: incorrect number of arguments
ERROR, >: incorrect number of arguments

### comparisons_compare_values
<<< input
(< 1 2)
(< 1 1.5)
(> 1 2)
(> 2.5 2)
(<= 2 2)
(<= 3 2)
(>= 2 2.0)
(= 1 1.0)
(= 1 2)
(/= 1 1.0)
(/= 1 2)
(= (sqrt -1) (sqrt -1))
(< (sqrt -1) 1)
(>= (sqrt -1) 1)
(/= (sqrt -1) (sqrt -1))
>>> stdout
=> t
=> t
=> nil
=> t
=> t
=> nil
=> t
=> t
=> nil
=> nil
=> t
=> nil
=> nil
=> nil
=> t
=> 

### type_predicates
<<< input
(number? 1)
(number? 1.5)
(number? 'a)
(number? "1")
(int? 1)
(int? 1.0)
(int? '(1))
(real? 1.0)
(real? 1)
(real? nil)
>>> stdout
=> t
=> t
=> nil
=> nil
=> t
=> nil
=> nil
=> t
=> nil
=> nil
=> 

### abs_neg_int_real
<<< input
(abs 5)
(abs -5)
(abs -2.5)
(abs 0)
(setq x 1000)
(eq x (abs x))
(eq x (neg (neg x)))
(setq y 2.5)
(eq y (abs y))
(neg 5)
(neg -2.5)
(neg 0)
(int 2.9)
(int -2.5)
(int -0.5)
(int 7.0)
(protect (int 3))
(real 3)
(real -2147483648)
(protect (real 2.5))
(int (^ 2 70))
(int (+ (^ 2 64) 2147483648.0))
(int (+ (^ 2 40) 7.5))
(int (/ 1.0 0))
(int (sqrt -1))
>>> stdout
=> 5
=> 5
=> 2.500000
=> 0
=> 1000
=> t
=> nil
=> 2.500000
=> t
=> -5
=> 2.500000
=> 0
=> 2
=> -3
=> -1
=> 7
=> nil
=> 3.000000
=> -2147483648.000000
=> nil
=> 0
=> -2147483648
=> 7
=> 0
=> 0
=> 
>>> stderr
ERROR, int: real number expected: 3
ERROR, real: integer number expected: 2.500000

### power_and_mathematical_functions
<<< input
(^ 2 10)
(^ 4 0.5)
(^ 2 -1)
(^ 2.0 3)
(^ 10 22)
(protect (^ 'a 'b))
(protect (^ 'a 2))
(sqrt 16)
(sqrt 2)
(sin 0)
(cos 0)
(sin 1.5707963267948966)
(cos 3.141592653589793)
>>> stdout
=> 1024.000000
=> 2.000000
=> 0.500000
=> 8.000000
=> 10000000000000000000000.000000
=> nil
=> nil
=> 4.000000
=> 1.414214
=> 0.000000
=> 1.000000
=> 1.000000
=> -1.000000
=> 
>>> stderr
ERROR, ^: number expected: b
ERROR, ^: number expected: a

### rnd_starts_from_state_one
<<< input
(rnd)
(rnd)
(rnd)
(randomize)
(<= 0 (rnd))
(<= (rnd) 1)
(real? (rnd))
>>> stdout
=> 0.001251
=> 0.563585
=> 0.193304
=> nil
=> t
=> t
=> t
=> 

### number_to_string
<<< input
(numberToString 12)
(numberToString -7)
(numberToString 2.5)
(numberToString -2147483648)
(protect (numberToString 'a))
(strlen (numberToString (^ 10 300)))
>>> stdout
=> "12"
=> "-7"
=> "2.500000"
=> "-2147483648"
=> nil
=> 255
=> 
>>> stderr
ERROR, numberToString: number expected: a

### string_to_number_reads_digits_point_and_minus
<<< input
(stringToNumber "12.50")
(stringToNumber "-3")
(stringToNumber "3-")
(stringToNumber "1e5")
(stringToNumber "--5")
(stringToNumber "1.2.3")
(stringToNumber " 5")
(stringToNumber "9999999999")
(stringToNumber "")
(stringToNumber "abc")
(stringToNumber "+5")
(stringToNumber "-")
(stringToNumber ".")
(stringToNumber ".5")
(stringToNumber "-2.25x")
(stringToNumber '1+)
(stringToNumber '1-)
(int? (stringToNumber "7"))
(real? (stringToNumber "7."))
(nformat1 "0.17" (stringToNumber "0.3"))
(protect (stringToNumber 5))
>>> stdout
=> 12.500000
=> -3
=> -3
=> 1
=> 0
=> 1.200000
=> 0
=> 1410065407
=> 0
=> 0
=> 0
=> 0
=> 0.000000
=> 0.500000
=> -2.250000
=> 1
=> -1
=> t
=> t
=> "0.30000000000000004"
=> nil
=> 
>>> stderr
ERROR, stringToNumber: string expected: 5

### ushort_keeps_the_low_16_bits
<<< input
(ushort 65537)
(ushort -1)
(ushort 65535)
(ushort -2147483648)
(protect (ushort 1.0))
>>> stdout
=> 1
=> 65535
=> 65535
=> 0
=> nil
=> 
>>> stderr
ERROR, ushort: integer number expected: 1.000000

### nformat_pictures
<<< input
(nformat1 "5.2" 3.14159)
(nformat1 "05.2" 3.14159)
(nformat1 "0.3" 3.14159)
(nformat1 "abc" 5)
(nformat1 "Total 8 yen" 1234.25)
(nformat1 "-6.1" -2.71)
(nformat1 "-6.1" 2.71)
(nformat1 "+6.1" 2.71)
(nformat1 "+6.1" 0)
(nformat1 "6.1" -2.71)
(nformat1 "x=1 y=1" 7)
(nformat1 'a-b 5)
(nformat2 "12.2" 1234567.891)
(nformat2 "12.2" -1234567.891)
(nformat2 "0" 1234567)
(nformat1 "0" 1234567)
(strlen (nformat1 "300" 1))
(strlen (nformat2 "0.300" 1000))
(protect (nformat1 5 "x"))
(protect (nformat2 5 5))
(protect (nformat1 "1"))
>>> stdout
=> " 3.14"
=> "03.14"
=> "3.142"
=> "abc"
=> "Total     1234 yen"
=> "-   2.7"
=> "    2.7"
=> "+   2.7"
=> "    0.0"
=> "  -2.7"
=> "x=7 y=7"
=> "a b"
=> "  1,234,567.89"
=> " -1,234,567.89"
=> "1,234,567"
=> "1234567"
=> 255
=> 255
=> nil
=> nil
=> nil
=> 
>>> stderr
ERROR, nformat1: number expected: "x"
ERROR, nformat2: string expected: 5
ERROR, nformat1: incorrect number of arguments
