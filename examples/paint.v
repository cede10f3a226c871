; A small paint program in run mode.
;
;   voral32 examples/paint.v
;
; Pick a colour from the bar at the top, then draw with the left mouse button. A click of the
; right button fills the area around that point with the current colour, up to lines of that
; same colour, so an outline drawn in one colour can be filled by a right click inside it.
; "clear" blacks out the picture; "save" writes the window to paint.bmp in the current folder.
; Closing the window ends the program.
;
; With VORAL_EXAMPLE_FRAMES set to a number n, the program draws a short demonstration picture
; by calling its own mouse handlers, saves it after n frames through the save button and ends;
; this also works without a display.

(var width 320)
(var height 240)
(var barHeight 23)                   ; the bar takes rows 0 to 22, the picture the rest
(var grey (RGB 0.5 0.5 0.5))

; ---- The bar: eight colour boxes and two buttons

(var swatchSize 20)
(var swatchStep 24)
(var clearLeft 198)
(var saveLeft 258)
(var buttonWidth 54)

(var color 7)                        ; the colour strokes and fills are made in

(fun swatchLeft (c) (+ 3 (* c swatchStep)))

(fun drawButton (left label)
 (setColor grey)
 (rect left 2 (sum left buttonWidth -1) (1+ swatchSize))
 (setColor 7)
 (textOut label (+ left 7) 4))

; Redraws the whole bar; the box of the current colour gets a white frame.
(fun drawBar ()
 (prog ((c 0) (x 0))
  (setColor 0)
  (rectFill 0 0 (- width 1) (- barHeight 2))
  (setColor grey)
  (line 0 (- barHeight 1) (- width 1) (- barHeight 1))
  (while (< c 8)
   (setq x (swatchLeft c))
   (setColor c)
   (rectFill x 2 (sum x swatchSize -1) (1+ swatchSize))
   (setColor (cond ((= c color) 7) (t grey)))
   (rect (1- x) 1 (+ x swatchSize) (+ 2 swatchSize))
   (setq c (1+ c)))
  (drawButton clearLeft "clear")
  (drawButton saveLeft "save")))

; What a click on the bar at x does.
(fun barClick (x)
 (cond ((and (>= x clearLeft) (< x (+ clearLeft buttonWidth)))
        (setColor 0)
        (rectFill 0 barHeight (- width 1) (- height 1)))
       ((and (>= x saveLeft) (< x (+ saveLeft buttonWidth)))
        (saveBMP "paint.bmp"))
       ((and (>= x 3) (< x (swatchLeft 8)) (< (% (- x 3) swatchStep) swatchSize))
        (setq color (/ (- x 3) swatchStep))
        (drawBar))))

; ---- Drawing on the picture

; The brush is two pixels wide: four lines side by side. The picture stops below the bar.
(fun brushLine (x1 y1 x2 y2)
 (setColor color)
 (setq y1 (max y1 barHeight) y2 (max y2 barHeight))
 (line x1 y1 x2 y2)
 (line (1+ x1) y1 (1+ x2) y2)
 (line x1 (1+ y1) x2 (1+ y2))
 (line (1+ x1) (1+ y1) (1+ x2) (1+ y2)))

; The fill runs out to lines of the current colour or the window's edges; an area that is not
; closed lets it reach the bar, which is therefore drawn again.
(fun fillAt (x y)
 (setColor color)
 (flood x y color)
 (drawBar))

(var drawing nil)
(var lastX 0)
(var lastY 0)

(fun mouseDown (button x y)
 (cond ((< y barHeight) (cond ((= button 1) (barClick x))))
       ((= button 1) (setq drawing t lastX x lastY y) (brushLine x y x y))
       ((= button 2) (fillAt x y))))

(fun mouseMove (button x y)
 (cond ((and drawing (= button 1))
        (brushLine lastX lastY x y)
        (setq lastX x lastY y))))

(fun mouseUp (button x y) (setq drawing nil))

(fun init ()
 (resize width height)
 (scaleFont 0.8 0.8))                ; cells of 8 by 16 pixels for the button labels

(fun paint () (drawBar))             ; the picture itself stays on the drawing surface

; ---- The demonstration: strokes and fills played through the mouse handlers

(fun click (button x y)
 (mouseDown button x y)
 (mouseUp button x y))

(fun pickColor (c) (click 1 (+ (swatchLeft c) 5) 10))

; A stroke through a list of points (x y).
(fun stroke (points)
 (mouseDown 1 (caar points) (cadar points))
 (foreach (p (cdr points)) (mouseMove 1 (car p) (cadr p)))
 (mouseUp 1 (car (lastelem points)) (cadr (lastelem points))))

; The points of a closed circle, or of a wave across the picture.
(fun circlePoints (cx cy r)
 (list-for (i = 25)
  (list (int (+ cx (* r (cos (* i 0.2618))))) (int (+ cy (* r (sin (* i 0.2618))))))))

(fun wavePoints (y0 amplitude)
 (list-for (i = 33) (list (* i 10) (int (+ y0 (* amplitude (sin (* i 0.4))))))))

(fun demo ()
 (pickColor 6)                                   ; the sun, filled, with rays
 (stroke (circlePoints 255 75 24))
 (click 2 255 75)
 (foreach (a '(0.0 0.785 1.571 2.356 3.142 3.927 4.712 5.498))
  (stroke (list (list (int (+ 255 (* 30 (cos a)))) (int (+ 75 (* 30 (sin a)))))
                (list (int (+ 255 (* 40 (cos a)))) (int (+ 75 (* 40 (sin a))))))))
 (pickColor 7)                                   ; stars
 (foreach (p '((30 40) (80 60) (140 35) (190 55) (120 80) (20 100)))
  (click 1 (car p) (cadr p)))
 (pickColor 2)                                   ; the house, filled
 (stroke '((60 200) (60 140) (140 140) (140 200) (60 200)))
 (click 2 100 170)
 (pickColor 3)                                   ; its roof
 (stroke '((52 140) (100 100) (148 140) (52 140)))
 (click 2 100 128)
 (pickColor 1)                                   ; a door and a window
 (stroke '((90 199) (90 170) (110 170) (110 199)))
 (stroke '((70 150) (82 150) (82 162) (70 162) (70 150)))
 (pickColor 4)                                   ; the hill, filled below a wave
 (stroke (wavePoints 212 6))
 (click 2 160 235))

(var frame 0)
(var frameLimit (stringToNumber (getenv VORAL_EXAMPLE_FRAMES "0")))

(fun loopback ()
 (cond ((> frameLimit 0)
        (cond ((= frame 0) (demo)))
        (setq frame (1+ frame))
        (cond ((>= frame frameLimit)
               (click 1 (+ saveLeft 10) 10)
               (exit 0)))))
 (wait 0.02))

(run)
