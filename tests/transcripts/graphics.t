# Drawing primitives, colours and text, on the headless window.
#
# The window here is the stand-in around the drawing surface, so every pixel can be read back
# with pget. The helper pic prints a rectangle of pixels (# white, o another colour, . black);
# ink counts the lit pixels of a rectangle. Errors are shown through protect, which prints the
# error line and yields nil.
#
# - The size queries create no window; a drawing builtin creates it before its type checks,
#   which run from the last argument to the first. Without a display the desktop is 1920 x 1080.
# - Rectangles are inclusive, corners in any order; lines include both end points; an ellipse
#   outline fills its inclusive box x-rx..x+rx, y-ry..y+ry, and a negative radius counts as its
#   size.
# - Numbers are truncated toward zero through 64 bits and wrap to 32; pixels off the window are
#   clipped and read as 0; huge shapes draw only what lies on the window.
# - flood stops at the current colour; a fill colour above 7 is white; a start on the border or
#   off the window fills nothing.
# - Text paints only inside its cells (10 x 20 by default); drawString puts the cells' bottom
#   at y.

### size_queries_and_argument_errors
<<< input
(list (screenX) (screenY) (desktopX) (desktopY))
(protect (desktopX 1))
(protect (screenY 1))
(protect (rect 1 2 3))
(screenX)
(protect (rect 1 2 3 "a"))
(list (screenX) (screenY))
(protect (line 'a 2 3 'b))
(protect (flood 1 2 'c))
(protect (pget 'x 'y))
(protect (pset))
(protect (circle 1 2))
(protect (ellipse 1 2 3 4 5))
(protect (psetOR 1 'q))
(protect (rectFillXOR "s" 1 2 3))
>>> stdout
=> (0 0 1920 1080)
=> nil
=> nil
=> nil
=> 0
=> nil
=> (200 200)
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
ERROR, desktopX: incorrect number of arguments
ERROR, screenY: incorrect number of arguments
ERROR, rect: incorrect number of arguments
ERROR, rect: number expected: "a"
ERROR, line: number expected: b
ERROR, flood: number expected: c
ERROR, pget: number expected: y
ERROR, pset: incorrect number of arguments
ERROR, circle: incorrect number of arguments
ERROR, ellipse: incorrect number of arguments
ERROR, psetOR: number expected: q
ERROR, rectFillXOR: number expected: "s"

### rectangles_are_inclusive_with_corners_in_any_order
<<< input
(fun pic (w h) (for ((y h)) (for ((x w)) (princ (if (= (pget x y) 0) "." "#"))) (terpri)))
(rect 1 1 1 1)
(rectFill 3 1 3 1)
(pic 5 3)
(gcls)
(rect 6 4 2 1)
(pic 8 6)
(gcls)
(rect 2 1 6 4)
(pic 8 6)
(gcls)
(rectFill 5 3 1 1)
(pic 7 5)
>>> stdout
=> pic
=> nil
=> nil
=> .....
.#.#.
.....
nil
=> nil
=> nil
=> ........
..#####.
..#...#.
..#...#.
..#####.
........
nil
=> nil
=> nil
=> ........
..#####.
..#...#.
..#...#.
..#####.
........
nil
=> nil
=> nil
=> .......
.#####.
.#####.
.#####.
.......
nil
=> 

### lines_circles_and_ellipses
<<< input
(fun pic (w h) (for ((y h)) (for ((x w)) (princ (if (= (pget x y) 0) "." "#"))) (terpri)))
(line 0 0 7 3)
(line 5 5 5 5)
(line 1 6 1 4)
(pic 8 7)
(gcls)
(circle 4 4 3)
(circle 10 1 0)
(pic 11 9)
(gcls)
(ellipse 5 2 4 1)
(ellipse 12 3 1 3)
(pic 14 7)
(gcls)
(circle 3 3 -3)
(pic 7 7)
>>> stdout
=> pic
=> nil
=> nil
=> nil
=> ##......
..##....
....##..
......##
.#......
.#...#..
.#......
nil
=> nil
=> nil
=> nil
=> ...........
...###....#
..#...#....
.#.....#...
.#.....#...
.#.....#...
..#...#....
...###.....
...........
nil
=> nil
=> nil
=> nil
=> ............#.
..#######..#.#
.#.......#.#.#
..#######..#.#
...........#.#
...........#.#
............#.
nil
=> nil
=> nil
=> ..###..
.#...#.
#.....#
#.....#
#.....#
.#...#.
..###..
nil
=> 

### exclusive_or_twice_restores_and_or_merges
<<< input
(fun sum () (total-for ((y 60) (x 110)) (* (pget x y) (+ x (+ (* 7 y) 1)))))
(setColor 5)
(rectFill 10 10 60 40)
(setColor 3)
(circle 50 25 20)
(number? (setq before (sum)))
(setColor -1193046)
(lineXOR 0 0 100 50)
(rectFillXOR 80 5 20 45)
(rectXOR 5 5 5 30)
(psetXOR 55 25)
(= before (sum))
(lineXOR 0 0 100 50)
(rectFillXOR 80 5 20 45)
(rectXOR 5 5 5 30)
(psetXOR 55 25)
(= before (sum))
(setColor 2)
(pset 1 1)
(setColor 1)
(psetOR 1 1)
(pget 1 1)
(psetXOR 1 1)
(pget 1 1)
>>> stdout
=> sum
=> 5
=> nil
=> 3
=> nil
=> t
=> -1193046
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> t
=> 2
=> nil
=> 1
=> nil
=> -16711935
=> nil
=> -16711680
=> 

### flonum_and_huge_coordinates
<<< input
(pset 2.9 -0.5)
(list (pget 2 0) (pget 2.5 0.99) (pget 3 0) (pget 2 1))
(pset 4294967301.0 7)
(pget 5 7)
(pset -4294967290.0 -4294967289.9)
(pget 6 7)
(pget -5 -5)
(pget 200 0)
(line -2000000000 -1000000000 2000000000 1000000100)
(rect -2147483648 -2147483648 2147483647 2147483647)
(circle 100 100 2147483647)
(total-for ((x 200)) (if (= (pget x 99) 0) 0 1))
>>> stdout
=> nil
=> (-16777215 -16777215 0 0)
=> nil
=> -16777215
=> nil
=> -16777215
=> 0
=> 0
=> nil
=> nil
=> nil
=> 2
=> 

### colour_numbers
<<< input
(getColor)
(protect (setColor 8))
(getColor)
(setColor 7.9)
(setColor -255)
(getColor)
(protect (setColor 9.5))
(protect (setColor 'a))
(protect (setColor))
(protect (getColor 1))
(list (RGB 1 1 1) (RGB 1 0 0) (RGB 0.5 0.5 0.5) (RGB 0 0 0) (RGB 2 -1 0.5))
(protect (RGB 1 'g 'b))
(protect (RGB 1 2))
(list (Rof 6) (Gof 6) (Bof 6) (Bof 1))
(Gof -32768)
(list (Rof (RGB 1 0.5 0)) (Gof (RGB 1 0.5 0)))
(list (Rof 7.9) (Bof -255.7))
(protect (Rof 8))
(protect (Gof "x"))
(protect (Bof))
(list (getMouseB) (getMouseX) (getMouseY))
(protect (getMouseX 1))
(setColor (RGB 0 0.5 1))
(pset 1 1)
(pget 1 1)
(screenX)
>>> stdout
=> 7
=> nil
=> 7
=> 7
=> -255
=> -255
=> nil
=> nil
=> nil
=> nil
=> (-16777215 -16711680 -8355711 0 -16711807)
=> nil
=> nil
=> (1.000000 1.000000 0.000000 1.000000)
=> 0.501961
=> (1.000000 0.498039)
=> (1.000000 1.000000)
=> nil
=> nil
=> nil
=> (0 -1 -1)
=> nil
=> -32767
=> nil
=> -32767
=> 200
=> 
>>> stderr
ERROR, setColor: bad color number: 8
ERROR, setColor: bad color number: 9.500000
ERROR, setColor: number expected: a
ERROR, setColor: incorrect number of arguments
ERROR, getColor: incorrect number of arguments
ERROR, RGB: number expected: g
ERROR, RGB: incorrect number of arguments
ERROR, Rof: bad color number: 8
ERROR, Gof: number expected: "x"
ERROR, Bof: incorrect number of arguments
ERROR, getMouseX: incorrect number of arguments

### flood_fills_up_to_the_current_colour
<<< input
(fun pic (w h)
  (for ((y h))
    (for ((x w)) (princ (let ((c (pget x y))) (cond ((= c 0) ".") ((= c -16777215) "#") (t "o")))))
    (terpri)))
(rect 1 1 7 5)
(pset 4 3)
(flood 3 3 2)
(pic 9 7)
(flood 0 0 100)
(pic 9 7)
(setColor 2)
(flood 2 2 4)
(flood 1 1 4)
(list (pget 4 3) (pget 0 0) (pget 3 3))
(flood -1 0 4)
(flood 0 200 4)
(list (pget 4 3) (pget 0 0) (pget 3 3))
>>> stdout
=> pic
=> nil
=> nil
=> nil
=> .........
.#######.
.#ooooo#.
.#oo#oo#.
.#ooooo#.
.#######.
.........
nil
=> nil
=> #########
#########
##ooooo##
##oo#oo##
##ooooo##
#########
#########
nil
=> 2
=> nil
=> nil
=> (-16777215 -65280 -16711680)
=> nil
=> nil
=> (-16777215 -65280 -16711680)
=> 

### text_is_drawn_in_its_cells
<<< input
(fun ink (x1 y1 x2 y2)
  (total-for ((y (+ y2 1)) (x (+ x2 1))) (if (and (>= x x1) (>= y y1) (/= (pget x y) 0)) 1 0)))
(fun sum () (total-for ((y 60) (x 60)) (* (pget x y) (+ x (+ (* 7 y) 1)))))
(textOut 'hello 0 0)
(= (ink 0 0 49 19) (ink 0 0 199 199))
(> (ink 0 0 9 19) 10)
(> (ink 40 0 49 19) 10)
(ink 50 0 199 199)
(gcls)
(textOut "A" 0 0)
(number? (setq a (sum)))
(gcls)
(drawString "A" 0 20)
(= a (sum))
(gcls)
(scaleFont 0 2)
(drawString "A" 0 40)
(= (ink 0 0 9 39) (ink 0 0 199 199))
(> (ink 0 20 9 39) 10)
(gcls)
(resizeFont 20 20)
(textOut "AB" 0 0)
(= (ink 0 0 39 19) (ink 0 0 199 199))
(> (ink 20 0 39 19) 10)
(protect (textOut 5 0 0))
(protect (textOut "a" 'x 'y))
(protect (drawString 5 'x 'y))
(protect (textOut "a" 0))
(textOut "" 0 0)
(textOut "far" -2000000000 2000000000)
>>> stdout
=> ink
=> sum
=> nil
=> t
=> t
=> t
=> 0
=> nil
=> nil
=> t
=> nil
=> nil
=> t
=> nil
=> nil
=> nil
=> t
=> t
=> nil
=> nil
=> nil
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
ERROR, textOut: string expected: 5
ERROR, textOut: number expected: y
ERROR, drawString: string expected: 5
ERROR, textOut: incorrect number of arguments

### resize_console_counts_character_cells
<<< input
(resizeConsole 40 10)
(screenX)
(win 0)
(list (screenX) (screenY))
(resizeConsole 0 5)
(list (screenX) (screenY))
(scaleFont 0 2)
(resizeConsole 3 3)
(list (screenX) (screenY))
(resizeFont 20 20)
(resizeConsole 1.9 1)
(list (screenX) (screenY))
(scaleFont -1 0.5)
(resizeConsole 2 2)
(list (screenX) (screenY))
(protect (resizeConsole 'a 'b))
(protect (scaleFont 1 'b))
(protect (resizeFont 'a 1))
(protect (resizeConsole 1))
>>> stdout
=> nil
=> 0
=> nil
=> (400 200)
=> nil
=> (400 100)
=> nil
=> nil
=> (30 120)
=> nil
=> nil
=> (20 20)
=> nil
=> nil
=> (40 20)
=> nil
=> nil
=> nil
=> nil
=> 
>>> stderr
ERROR, resizeConsole: number expected: a
ERROR, scaleFont: number expected: b
ERROR, resizeFont: number expected: a
ERROR, resizeConsole: incorrect number of arguments

