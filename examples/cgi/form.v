#!/usr/local/bin/voral32
; form.v: a page with a form, made by a CGI script.
;
; Run by a web server (see the README: lighttpd runs every .v file of a folder with voral32),
; it answers a GET by showing the form, and a POST of the form by greeting the sender, listing
; the parameters that came with the query string and with the body, and showing the chart that
; chart.v draws from the values given.
;
; It can be tried from a shell as the server would run it:
;   GATEWAY_INTERFACE=CGI/1.1 QUERY_STRING='name=Ada&values=3,1,4' voral32 form.v

(fun folderOf (path)                 ; up to and including the last / ("" when there is none)
 (prog ((i (strlen path)))
  (while (> i 0)
   (cond ((= (strpeek path (1- i)) 47) (return (substr path 0 i))))
   (setq i (1- i)))
  (return "")))
(load (strconc (folderOf (cond ((getArg1)) (t ""))) "request.v"))

(var colors '("blue" "red" "magenta" "green" "cyan"))

(var name (cond ((param "name")) (t "")))
(var values (cond ((param "values")) (t "3,1,4,1,5,9,2,6")))
(var color (cond ((member (param "color") colors) (param "color")) (t "blue")))

; The values as the chart's query wants them: digits and commas only, so the link needs no
; escaping whatever was typed.
(fun chartValues (text)
 (prog ((i 0) (n (strlen text)) (out "") (c 0))
  (while (and (< i n) (< (strlen out) 200))
   (setq c (strpeek text i))
   (cond ((or (= c 44) (and (>= c 48) (<= c 57))) (setq out (strconc out (chr$ c)))))
   (setq i (1+ i)))
  (return out)))

(fun paramRows (from pairs)
 (foreach (p pairs)
  (princ "<tr><td>")
  (princ from)
  (princ "</td><td>")
  (html (car p))
  (princ "</td><td>")
  (html (cdr p))
  (princ "</td></tr>\n")))

; Writes each text of a list on a line of its own.
(fun lines (texts) (foreach (x texts) (princ x) (terpri)))

(princ "Content-Type: text/html; charset=utf-8\r\n\r\n")
(lines
 '("<!DOCTYPE html>"
   "<html><head><meta charset=\"utf-8\"><title>VORAL form</title>"
   "<style>"
   "body { font-family: sans-serif; margin: 2em; max-width: 44em; }"
   "label { display: block; margin: 0.5em 0; }"
   "label span { display: inline-block; width: 7em; }"
   "table { border-collapse: collapse; margin: 1em 0; }"
   "td, th { border: 1px solid #999; padding: 0.2em 0.6em; text-align: left; }"
   "</style></head>"
   "<body>"
   "<h1>A form served by VORAL</h1>"))
(cond ((not (nilstr? name)) (princ "<p>Hello, <b>") (html name) (princ "</b>!</p>\n")))
(princ "<form method=\"post\" action=\"form.v?sent=form\">\n")
(princ "<label><span>Your name</span><input name=\"name\" value=\"")
(html name)
(princ "\"></label>\n<label><span>Values</span><input name=\"values\" value=\"")
(html values)
(princ "\"></label>\n<label><span>Colour</span><select name=\"color\">")
(foreach (c colors)
 (princ "<option")
 (cond ((str= c color) (princ " selected")))
 (princ ">")
 (princ c)
 (princ "</option>"))
(lines '("</select></label>" "<button>Send</button>" "</form>"))
(princ "<p><img alt=\"chart\" width=\"320\" height=\"200\" src=\"chart.v?values=")
(princ (chartValues values))
(princ "&amp;color=")
(princ color)
(princ "\"></p>\n<h2>Parameters of this request (")
(html (getenv REQUEST_METHOD "GET"))
(princ ")</h2>\n")
(cond ((or queryParams bodyParams)
       (princ "<table><tr><th>from</th><th>name</th><th>value</th></tr>\n")
       (paramRows "query" queryParams)
       (paramRows "body" bodyParams)
       (princ "</table>\n"))
      (t (princ "<p>None.</p>\n")))
(princ "</body></html>\n")
