#!/usr/local/bin/voral32
; chart.v: a bar chart drawn from the query string and sent back as a BMP picture.
;
;   chart.v?values=3,1,4,1,5&color=red
;
; values: up to 12 whole numbers separated by commas (negative ones count as 0); color: blue,
; red, magenta, green or cyan. A CGI script has no window: the chart is drawn on the invisible
; surface that stands in for it, saved with saveBMP and copied to standard output.
;
; Why a file and a shell command: the picture holds zero bytes, and a string, which is how Lisp
; writes to a channel, ends at its first zero byte. So the picture goes to a file of its own in
; the temporary folder, and `cat` copies it after the header lines; the file is removed then.

(fun folderOf (path)                 ; up to and including the last / ("" when there is none)
 (prog ((i (strlen path)))
  (while (> i 0)
   (cond ((= (strpeek path (1- i)) 47) (return (substr path 0 i))))
   (setq i (1- i)))
  (return "")))
(load (strconc (folderOf (cond ((getArg1)) (t ""))) "request.v"))

(var width 320)
(var height 200)
(var left 34)                        ; the axes meet at (left, bottom)
(var bottom 176)
(var top 44)                         ; the tallest bar reaches this row
(var maxValues 12)

(var colorNumbers '(("blue" . 1) ("red" . 2) ("magenta" . 3) ("green" . 4) ("cyan" . 5)))
(var barColor (cdr (cond ((assoc (param "color") colorNumbers)) (t (car colorNumbers)))))

(fun whole (x) (cond ((real? x) (int x)) (t x)))

; The numbers of a text like "3,1,4": each run between commas read as a number.
(fun parseValues (text)
 (prog ((i 0) (start 0) (n (strlen text)) (out nil))
  (while (<= i n)
   (cond ((or (= i n) (= (strpeek text i) 44))
          (cond ((< i (+ start 12))
                 (setq out (cons (max 0 (whole (stringToNumber (substr text start (- i start)))))
                                 out))))
          (setq start (1+ i))))
   (setq i (1+ i)))
  (return (reverse out))))

(var values (parseValues (cond ((param "values")) (t "3,1,4,1,5,9,2,6"))))
(cond ((> (length values) maxValues) (setq values (reverse (nthcdr (- (length values) maxValues)
                                                                   (reverse values))))))
(cond ((null? values) (setq values '(0))))
(var biggest (max 1 (max-for (v = values) v)))

(fun drawChart ()
 (prog ((n (length values)) (step 0) (x 0) (h 0) (label ""))
  (setq step (/ (- width (+ left 10)) n))
  (setColor 7)
  (rectFill 0 0 (1- width) (1- height))
  (setColor 0)
  (textOut "VORAL chart" 10 8)
  (line left (- top 10) left bottom)
  (line left bottom (- width 6) bottom)
  (setq x (+ left 4))
  (foreach (v values)
   (setq h (/ (* v (- bottom top)) biggest))
   (setColor barColor)
   (cond ((> h 0) (rectFill x (- bottom h) (sum x step -6) (1- bottom))))
   (setColor 0)
   (setq label (numberToString v))
   (textOut label (+ x (/ (- step (+ 6 (* 10 (strlen label)))) 2)) (- bottom (+ h 21)))
   (setq x (+ x step)))))

; ---- A private file in the temporary folder: created only if no file of that name exists
; yet, so neither a parallel request nor a file planted there is ever written over.

(fun safePath? (text)                ; letters, digits and / . _ - only: fit for a command line
 (prog ((i 0) (c 0))
  (while (< i (strlen text))
   (setq c (strpeek text i))
   (cond ((not (or (and (>= c 97) (<= c 122)) (and (>= c 65) (<= c 90)) (and (>= c 47) (<= c 57))
                   (= c 46) (= c 95) (= c 45)))
          (return nil)))
   (setq i (1+ i)))
  (return t)))

(fun claimTempFile ()
 (prog ((folder (getenv TMPDIR "/tmp")) (n (whole (stringToNumber (getenv REMOTE_PORT "0"))))
        (tries 0) (name "") (ch nil))
  (cond ((not (safePath? folder)) (setq folder "/tmp")))
  (while (< tries 100)
   (setq name (strconc folder (strconc "/voral-chart-" (strconc (numberToString (+ n tries))
                                                                ".bmp"))))
   (setq ch (protect (fopen name "wx") t))  ; x: fails when the file exists
   (cond (ch (fclose (car ch)) (return name)))
   (setq tries (1+ tries)))
  (error 'chart "no temporary file" folder)))

(resize width height)
(drawChart)
(var picture (claimTempFile))
(saveBMP picture)
(princ "Content-Type: image/bmp\r\n\r\n")
(system (strconc "cat " picture))
(system (strconc "rm -f " picture))
