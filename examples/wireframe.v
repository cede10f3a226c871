; Wireframe viewer: loads a 3DA model and turns it in the window, in run mode.
;
;   voral32 examples/wireframe.v
;
; Drag with the left mouse button to turn the model by hand; a click of the right button stops
; or restarts the spin. Closing the window ends the program.
;
; The model is ship.3da from the folder of this script (made by make_ship.py); set the
; environment variable WIREFRAME_MODEL to the name of another 3DA file to view that instead.
; Each polygon record is read as up to four vertex numbers into the model's vertex array, in
; outline order; a number outside the array (a triangle has 65535 in fourth place) is skipped.
; Each object is drawn in a colour of its own, and its name is shown below in that colour.
;
; With VORAL_EXAMPLE_FRAMES set to a number n, the program saves the window as wireframe.bmp
; after n frames and ends; this also works without a display.

(var width 320)
(var height 240)

; The folder part of a file name, up to and including its last / or \ ("" when it has none).
(fun folderOf (path)
 (prog ((i (strlen path)) (c 0))
  (while (> i 0)
   (setq c (strpeek path (1- i)))
   (cond ((or (= c (asc "/")) (= c (asc "\\"))) (return (substr path 0 i))))
   (setq i (1- i)))
  (return "")))

; The texts of a list joined into one string.
(fun join (texts)
 (prog ((s ""))
  (foreach (x texts) (setq s (strconc s x)))
  (return s)))

(var modelFile
 (getenv WIREFRAME_MODEL (strconc (folderOf (cond ((getArg1)) (t ""))) "ship.3da")))
(load3da modelFile)

; ---- The model, copied out of the loader once: vertex coordinates, outlines, object colours

(var objectColors [5 6 2 4 3 1 7])   ; cyan, yellow, red, green, magenta, blue, white
(fun objectColor (i) (objectColors (% i 7)))

(var vertexCount (3daNumOfVertex -1))
(var vx (vector vertexCount))
(var vy (vector vertexCount))
(var vz (vector vertexCount))
(var sx (vector vertexCount))        ; the projected points of the current frame
(var sy (vector vertexCount))

; Reads every vertex, moving the model so that the middle of its bounding box is the origin,
; and returns its radius: the largest distance of a vertex from that middle.
(fun readVertices ()
 (prog ((v 0) (p nil) (lo (3daPosOfVertex 0)) (hi (3daPosOfVertex 0)) (r 0.0) (d 0.0))
  (while (< v vertexCount)
   (setq p (3daPosOfVertex v))
   (store (vx v) (car p))
   (store (vy v) (cadr p))
   (store (vz v) (caddr p))
   (setq lo (mapcar 'min lo p))
   (setq hi (mapcar 'max hi p))
   (setq v (1+ v)))
  (setq p (mapcar '(lambda (a b) (/ (+ a b) 2.0)) lo hi))
  (setq v 0)
  (while (< v vertexCount)
   (store (vx v) (- (vx v) (car p)))
   (store (vy v) (- (vy v) (cadr p)))
   (store (vz v) (- (vz v) (caddr p)))
   (setq d (sqrt (sum (* (vx v) (vx v)) (* (vy v) (vy v)) (* (vz v) (vz v)))))
   (cond ((> d r) (setq r d)))
   (setq v (1+ v)))
  (return r)))

; The outlines as a list of (colour vertex...), one for each polygon of each object.
(fun readOutlines ()
 (prog ((i 0) (p 0) (last 0) (outlines nil) (numbers nil))
  (while (< i (3daNumOfObject))
   (setq p (3daTopOfPolygon i))
   (setq last (+ p (3daNumOfPolygon i)))
   (while (< p last)
    (setq numbers nil)
    (foreach (n (3daPolygonInfo p))
     (cond ((and (>= n 0) (< n vertexCount)) (setq numbers (cons n numbers)))))
    (setq outlines (cons (cons (objectColor i) (reverse numbers)) outlines))
    (setq p (1+ p)))
   (setq i (1+ i)))
  (return (reverse outlines))))

(var radius (readVertices))
(var outlines (readOutlines))
(var title
 (join (list (substr modelFile (strlen (folderOf modelFile)) 1000) ": "
             (numberToString vertexCount) " vertices, "
             (numberToString (3daNumOfPolygon -1)) " polygons")))

; ---- Projection: turn by yaw about the vertical axis, then tilt by pitch about the horizontal
; one, and look from a camera at distance (* 3.5 radius) on the z axis.

(var yaw 0.6)
(var pitch 0.45)
(var distance (* 3.5 radius))
(var focal (/ (prod 0.45 (min width height) distance) radius))

(fun project ()
 (prog ((v 0) (ca (cos yaw)) (sa (sin yaw)) (cb (cos pitch)) (sb (sin pitch))
        (x 0.0) (y 0.0) (z 0.0) (depth 0.0) (cx (/ width 2)) (cy (/ height 2)))
  (while (< v vertexCount)
   (setq x (+ (* (vx v) ca) (* (vz v) sa)))
   (setq z (- (* (vz v) ca) (* (vx v) sa)))
   (setq y (- (* (vy v) cb) (* z sb)))
   (setq z (+ (* (vy v) sb) (* z cb)))
   (setq depth (/ focal (- distance z)))
   (store (sx v) (+ cx (* x depth)))
   (store (sy v) (- cy (* y depth)))
   (setq v (1+ v)))))

; Draws one outline: a line from each vertex to the next, and back to the first.
(fun drawOutline (outline)
 (prog ((first (cadr outline)) (l (cdr outline)) (a 0) (b 0))
  (setColor (car outline))
  (while l
   (setq a (car l))
   (setq b (cond ((cdr l) (cadr l)) (t first)))
   (line (sx a) (sy a) (sx b) (sy b))
   (setq l (cdr l)))))

; A line about the model at the top, the object names in their colours at the bottom.
(fun drawLegend ()
 (prog ((i 0) (x 6) (name nil))
  (setColor 7)
  (textOut title 6 4)
  (while (< i (3daNumOfObject))
   (setq name (3daObjectSymbol i))
   (setColor (objectColor i))
   (textOut name x (- height 20))
   (setq x (+ x (* 8 (1+ (strlen name)))))
   (setq i (1+ i)))))

(fun drawFrame ()
 (gcls)
 (project)
 (foreach (o outlines) (drawOutline o))
 (drawLegend))

; ---- Run mode

(var spinning t)
(var dragging nil)
(var lastX 0)
(var lastY 0)
(var dirty t)                        ; the frame on screen no longer shows the model's position
(var frame 0)
(var frameLimit (stringToNumber (getenv VORAL_EXAMPLE_FRAMES "0")))

(fun init ()
 (resize width height)
 (scaleFont 0.8 0.8))                ; cells of 8 by 16 pixels

(fun paint () (setq dirty t))

(fun mouseDown (button x y)
 (cond ((= button 1) (setq dragging t lastX x lastY y))
       ((= button 2) (setq spinning (not spinning)))))

(fun mouseMove (button x y)
 (cond ((and dragging (= button 1))
        (setq yaw (+ yaw (* 0.01 (- x lastX))))
        (setq pitch (+ pitch (* 0.01 (- y lastY))))
        (setq lastX x lastY y dirty t))))

(fun mouseUp (button x y) (setq dragging nil))

(fun loopback ()
 (cond (spinning (setq yaw (+ yaw 0.04)) (setq dirty t)))
 (cond (dirty (drawFrame) (setq dirty nil frame (1+ frame))))
 (cond ((and (> frameLimit 0) (>= frame frameLimit))
        (saveBMP "wireframe.bmp")
        (exit 0)))
 (wait 0.02))                        ; about 50 frames a second, and the events keep flowing

(run)
