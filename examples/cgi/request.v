; request.v: what a CGI script needs to know about its request, loaded by form.v and chart.v.
;
; A web server runs a CGI script with the request in environment variables and the body of a
; POST on standard input. After (load "request.v") these are set:
;
;   queryParams   the parameters of the query string, a list of ("name" . "value")
;   bodyParams    the parameters of a form sent with POST, in the same shape
;
; Names and values are decoded: + is a blank and %xx the byte with that hexadecimal code. A name
; or value is kept up to its first 1000 bytes (before decoding); the rest is read and dropped.
; (param name) gives a value, from the body first; (html text) writes a text escaped for HTML.

(var partLimit 1000)

; The value of the byte c as a hexadecimal digit, or nil.
(fun hexDigit (c)
 (cond ((and (>= c 48) (<= c 57)) (- c 48))       ; 0-9
       ((and (>= c 65) (<= c 70)) (- c 55))       ; A-F
       ((and (>= c 97) (<= c 102)) (- c 87))))    ; a-f

; A form-encoded text decoded; a % without two hexadecimal digits stands for itself.
(fun urlDecode (s)
 (prog ((i 0) (n (strlen s)) (out "") (c 0) (hi nil) (lo nil))
  (while (< i n)
   (setq c (strpeek s i))
   (setq hi (hexDigit (strpeek s (+ i 1))))
   (setq lo (hexDigit (strpeek s (+ i 2))))
   (cond ((= c 43) (setq out (strconc out " ")))
         ((and (= c 37) hi lo)
          (setq out (strconc out (chr$ (+ (* 16 hi) lo))))
          (setq i (+ i 2)))
         (t (setq out (strconc out (chr$ c)))))
   (setq i (1+ i)))
  (return out)))

; ---- Splitting name=value&name=value. The text may come in pieces (a body is read 1024 bytes
; at a time), so the pair being read is kept between pieces.

(var %pairs nil)      ; the pairs found so far, newest first
(var %name "")
(var %value "")
(var %inValue nil)    ; the = of the pair being read has been seen

; Adds raw text to the name or the value being read, up to partLimit bytes.
(fun addRaw (text)
 (cond (%inValue (setq %value (strconc %value (substr text 0 (- partLimit (strlen %value))))))
       (t (setq %name (strconc %name (substr text 0 (- partLimit (strlen %name))))))))

(fun endPair ()
 (cond ((not (and (nilstr? %name) (not %inValue)))
        (setq %pairs (cons (cons (urlDecode %name) (urlDecode %value)) %pairs))))
 (setq %name "")
 (setq %value "")
 (setq %inValue nil))

(fun scanPairs (text)
 (prog ((i 0) (start 0) (n (strlen text)) (c 0))
  (while (< i n)
   (setq c (strpeek text i))
   (cond ((= c 38)                                ; & ends a pair
          (addRaw (substr text start (- i start)))
          (endPair)
          (setq start (1+ i)))
         ((and (= c 61) (not %inValue))           ; the first = ends the name
          (addRaw (substr text start (- i start)))
          (setq %inValue t)
          (setq start (1+ i))))
   (setq i (1+ i)))
  (addRaw (substr text start (- n start)))))

; The pairs read since the last call, in their order.
(fun takePairs ()
 (endPair)
 (prog1 (reverse %pairs) (setq %pairs nil)))

; The body of a POST, read with readin in pieces of at most 1024 bytes: the number of bytes
; comes from CONTENT_LENGTH. Only a form's own encoding is taken apart.
(fun readBodyParams ()
 (prog ((left (stringToNumber (getenv CONTENT_LENGTH "0"))) (type (getenv CONTENT_TYPE "")))
  (cond ((not (str= (getenv REQUEST_METHOD "GET") "POST")) (return nil)))
  (while (> left 0)
   (scanPairs (readin (min left 1024)))
   (setq left (- left 1024)))
  (cond ((str= (substr type 0 33) "application/x-www-form-urlencoded") (return (takePairs)))
        (t (takePairs) (return nil)))))

(var queryParams (progn (scanPairs (getenv QUERY_STRING "")) (takePairs)))
(var bodyParams (readBodyParams))

; The value of a parameter: from the body, else from the query string, else nil.
(fun param (name)
 (cdr (cond ((assoc name bodyParams)) ((assoc name queryParams)))))

; Writes a text with the characters that mean something in HTML escaped.
(fun html (text)
 (prog ((i 0) (start 0) (n (strlen text)) (c 0) (entity nil))
  (while (< i n)
   (setq c (strpeek text i))
   (setq entity (cond ((= c 38) "&amp;") ((= c 60) "&lt;") ((= c 62) "&gt;") ((= c 34) "&quot;")
                      ((= c 39) "&#39;")))
   (cond (entity
          (princ (substr text start (- i start)))
          (princ entity)
          (setq start (1+ i))))
   (setq i (1+ i)))
  (princ (substr text start (- n start)))
  (return nil)))
