Scripts run without a console: from a shell with VORAL_SCRIPT set, or as CGI programs when
GATEWAY_INTERFACE is set. There is no banner, so these cases compare the whole output (the
runner's "[banner]" names). Console input that reads as code must never run.

### shell_script_writes_only_what_it_prints [banner]
<<< env VORAL_SCRIPT=1
<<< file report.v
#!/usr/bin/env voral32
; one command per line, no echo of the completed lines
setq total (+ 1 2)
princ "total: "
print total
(load "part.v" t)
<<< file part.v
princ "part\n"
<<< args
report.v
<<< input
(print 'console-input-ran)
>>> stdout
total: 3
part

### init_script_runs_first_and_silently [banner]
<<< env VORAL_SCRIPT=yes
<<< file init.v
(setq greeting "hello from init")
<<< file run.v
(print greeting)
<<< args
run.v
>>> stdout
"hello from init"

### program_named_script_wins_over_the_command_line [banner]
<<< env VORAL_SCRIPT=1
<<< file voral32.v
(print 'self)
<<< file other.v
(print 'other)
<<< args
other.v
>>> stdout
self

### error_ends_the_script_with_status_1 [banner]
<<< env VORAL_SCRIPT=1
<<< file fail.v
(print 'before)
(protect (car 2))
(print 'after-protect)
(error 'report "no data" 'q1)
(print 'never)
<<< args
fail.v
<<< input
(print 'console-input-ran)
>>> stdout
before
after-protect
>>> stderr
ERROR, car: list expected: 2
ERROR, report: no data: q1
>>> status 1

### exit_gives_its_status [banner]
<<< env VORAL_SCRIPT=1
<<< file three.v
(print 'three)
(exit 3)
<<< args
three.v
>>> stdout
three
>>> status 3

### reset_and_toplevel_end_the_script [banner]
<<< env VORAL_SCRIPT=1
<<< file again.v
(print 'once)
(toplevel)
(print 'never)
<<< args
again.v
<<< input
(print 'console-input-ran)
>>> stdout
once

### reset_ends_the_script_with_status_0 [banner]
<<< env VORAL_SCRIPT=1
<<< file reset.v
(print 'once)
(reset)
(print 'never)
<<< args
reset.v
<<< input
(print 'console-input-ran)
>>> stdout
once

### uncaught_throw_is_an_error [banner]
<<< env VORAL_SCRIPT=1
<<< file throw.v
(out 5 'nowhere)
<<< args
throw.v
>>> stderr
ERROR, try: no catch for this tag: nowhere
>>> status 1

### fatal_error_goes_to_standard_error [banner]
<<< env VORAL_SCRIPT=1
<<< file deep.v
(setq l nil)
(don 5000 (setq l (cons 1 l)))
(print 'ready)
(apply 'list l)
<<< args
deep.v
>>> stdout
ready
>>> stderr
FATAL ERROR: argument stack overflow
>>> status 1

### no_script_is_an_error [banner]
<<< env VORAL_SCRIPT=1
<<< input
(print 'console-input-ran)
>>> stderr
ERROR, toplevel: no script to run
>>> status 1

### script_reads_its_standard_input_as_data [banner]
<<< env VORAL_SCRIPT=1
<<< file filter.v
(setq line (fgets stdin))
(while line (print (upcase line)) (setq line (fgets stdin)))
<<< args
filter.v
<<< input
(system "echo ran")
two
>>> stdout
"(SYSTEM "ECHO RAN")"
"TWO"

### informational_lines_are_not_written [banner]
<<< env VORAL_SCRIPT=1
<<< file save.v
(resize 4 3)
(saveBMP "small.bmp")
(princ (if (stream? (fopen "small.bmp" "r")) "saved\n" "missing\n"))
<<< args
save.v
>>> stdout
saved

### variable_set_to_0_or_empty_keeps_the_console
<<< env VORAL_SCRIPT=0
<<< input
(+ 1 2)
>>> stdout
=> 3
=> 

### empty_variable_keeps_the_console
<<< env VORAL_SCRIPT=
<<< env GATEWAY_INTERFACE=
<<< input
(+ 1 2)
>>> stdout
=> 3
=> 

### cgi_script_answers_once [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< env QUERY_STRING=a=1
<<< file hello.v
princ "Content-Type: text/plain\n\n"
princ (strconc "query " (getenv QUERY_STRING))
terpri
<<< args
hello.v
<<< input
(print 'body-ran)
>>> stdout
Content-Type: text/plain

query a=1

### cgi_body_is_reached_only_through_readin [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< env CONTENT_LENGTH=17
<<< file body.v
(princ "Content-Type: text/plain\n\n")
(print (list (read) (fgets stdin) (getc stdin)))
(print (readin (stringToNumber (getenv CONTENT_LENGTH))))
(print (readin 2))
<<< args
body.v
<<< input noeol
(print 'body-ran)
>>> stdout
Content-Type: text/plain

(eof nil nil)
"(print 'body-ran)"
"ÿÿ"

### cgi_error_before_any_output_gives_a_500_response [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< file fail.v
(car 'x)
(princ "Content-Type: text/plain\n\n")
<<< args
fail.v
>>> stdout
Status: 500 Internal Server Error
Content-Type: text/plain

500 Internal Server Error
>>> stderr
ERROR, car: list expected: x
>>> status 1

### cgi_error_after_output_adds_nothing [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< file late.v
(princ "Content-Type: text/plain\n\npartial")
(car 'x)
<<< args
late.v
>>> stdout noeol
Content-Type: text/plain

partial
>>> stderr
ERROR, car: list expected: x
>>> status 1

### cgi_error_after_output_still_pending_adds_nothing [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< file pending.v
(princ "Content-Type: text/pl")
(car 'x)
<<< args
pending.v
>>> stdout noeol
Content-Type: text/pl
>>> stderr
ERROR, car: list expected: x
>>> status 1

### cgi_error_after_a_command_wrote_the_response_adds_nothing [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< file command.v
(system "printf 'Content-Type: text/plain\\n\\nfrom a command\\n'")
(car 'x)
<<< args
command.v
>>> stdout
Content-Type: text/plain

from a command
>>> stderr
ERROR, car: list expected: x
>>> status 1

### cgi_error_after_a_file_channel_on_standard_output_adds_nothing [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< file device.v
(setq out (fopen "/dev/stdout" "w"))
(princ "Content-Type: text/plain\n\nthrough /dev/stdout\n" out)
(car 'y)
<<< args
device.v
>>> stdout
Content-Type: text/plain

through /dev/stdout
>>> stderr
ERROR, car: list expected: y
>>> status 1

### cgi_missing_script_gives_a_500_response [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< args
missing.v
>>> stdout
Status: 500 Internal Server Error
Content-Type: text/plain

500 Internal Server Error
>>> stderr
ERROR, load: can't open file: "missing.v"
>>> status 1

### cgi_fatal_error_gives_a_500_response [banner]
<<< env GATEWAY_INTERFACE=CGI/1.1
<<< file deep.v
(setq l nil)
(don 5000 (setq l (cons 1 l)))
(apply 'list l)
<<< args
deep.v
>>> stdout
Status: 500 Internal Server Error
Content-Type: text/plain

500 Internal Server Error
>>> stderr
FATAL ERROR: argument stack overflow
>>> status 1

### folders_named_like_the_start_up_scripts_are_skipped [banner]
<<< env VORAL_SCRIPT=1
<<< file init.v/notes.txt
a folder, not a script
<<< file voral32.v/notes.txt
a folder, not a script
<<< file run.v
(print 'run)
<<< args
run.v
>>> stdout
run

### exit_with_a_multiple_of_256_is_no_success [banner]
<<< env VORAL_SCRIPT=1
<<< file big.v
(exit 256)
<<< args
big.v
>>> status 1
