; The Mandelbrot set, computed point by point in Lisp and saved as mandelbrot.bmp.
;
;   voral32 examples/mandelbrot.v
;
; Each pixel stands for a complex number c. The point z = 0 is sent round z := z*z + c until
; it leaves the circle of radius 2 or maxIter steps have passed; points that never leave belong
; to the set and are painted black, the others get a colour by how soon they left.
; The picture is drawn into the window as it is computed, then written to mandelbrot.bmp in
; the current folder.

(var width 320)
(var height 240)
(var maxIter 64)

; The part of the plane shown: real parts from reMin to reMax; the imaginary axis runs through
; the middle row, and the height keeps the pixels square.
(var reMin -2.2)
(var reMax 0.9)
(var step (/ (- reMax reMin) (real (- width 1))))
(var imTop (* step (/ (real (- height 1)) 2.0)))

; How many steps the point c = (cr, ci) stays inside; maxIter when it never leaves.
; The squares of z are kept from one step to the next, so each step costs three multiplications.
(fun escapeCount (cr ci)
 (prog ((zr 0.0) (zi 0.0) (zr2 0.0) (zi2 0.0) (n 0))
  (while (and (< n maxIter) (< (+ zr2 zi2) 4.0))
   (setq zi (+ (* 2.0 (* zr zi)) ci))
   (setq zr (+ (- zr2 zi2) cr))
   (setq zr2 (* zr zr))
   (setq zi2 (* zi zi))
   (setq n (1+ n)))
  (return n)))

; One colour number per escape count, built once: black for the set itself, and for the rest a
; ramp from deep blue through violet and orange to pale yellow near the edge of the set.
(var palette (vector (1+ maxIter)))

(fun ramp (t0 t1 x)          ; x rescaled from t0..t1 to 0..1, clamped
 (cond ((< x t0) 0.0) ((> x t1) 1.0) (t (/ (- x t0) (- t1 t0)))))

(fun fillPalette ()
 (prog ((n 0) (x 0.0))
  (while (< n maxIter)
   (setq x (sqrt (/ (real n) (real maxIter))))
   (store (palette n) (RGB (ramp 0.25 0.6 x)
                           (ramp 0.45 0.9 x)
                           (- (ramp -0.1 0.35 x) (* 0.7 (ramp 0.45 0.75 x)))))
   (setq n (1+ n)))
  (store (palette maxIter) 0)))

; Row y shows the imaginary part imTop - y*step, so rows y and height-1-y are mirror images
; (the set is symmetric about the real axis): each computed row is drawn twice.
(fun drawSet ()
 (prog ((y 0) (x 0) (ci 0.0) (c 0) (mirror 0))
  (while (<= (* 2 y) (- height 1))
   (setq ci (- imTop (* (real y) step)))
   (setq mirror (- (- height 1) y))
   (setq x 0)
   (while (< x width)
    (setq c (palette (escapeCount (+ reMin (* (real x) step)) ci)))
    (setColor c)
    (pset x y)
    (pset x mirror)
    (setq x (1+ x)))
   (setq y (1+ y)))))

(fillPalette)
(resize width height)
(gcls)
(drawSet)
(saveBMP "mandelbrot.bmp")
