; prelude/prelude.v: the library written in the dialect itself, evaluated form by form at
; start-up, after the builtins are registered and before the banner.
;
; Every line begins with a parenthesis, a blank or a semicolon, so the reader's line rules leave
; the text as it stands. The forms are copied into permanent cells before they are evaluated.
; The debug macros print the expansion that a for macro would make, with placeholder names for
; the combiners.

(setq open nil)

(setq close nil)

(fun sequence? (%x) (or (list? %x) (vector? %x)))

(fun dimension? (%x) (or (int? %x) (list? %x) (vector? %x) (string? %x)))

(fun max (%x %y) (cond ((< %x %y) %y) (t %x)))

(fun min (%x %y) (cond ((> %x %y) %y) (t %x)))

(fun ignore vlambda (%argc) nil)

(fun macro mlambda (%expr)
  (cons 'fun (cons (car %expr) (cons 'mlambda (append (cdr %expr) nil)))))

(macro if (expr)
  (cons 'cond
        (cons (cons (nth 0 expr) (cons (nth 1 expr) nil))
              (cons (cons 't (append (or (nthcdr 2 expr) (list nil)) nil)) nil))))

(macro with (expr)
  (let ((%binding (car expr)))
    (when (or (member '= %binding) (member '& %binding))
      (var %binding ($:dlist-to-blist %binding nil)))
    (cons 'let (cons %binding (append (cdr expr) nil)))))

(macro foreach (%expr)
  (let ((%bind (car %expr)) (%body (cdr %expr)))
    (let (%symbol %list)
      (cond
        ((symbol? %bind) (setq %bind (list %bind %bind)))
        ((null? (cdr %bind)) (setq %bind (list (car %bind) (car %bind)))))
      (setq %symbol (nth 0 %bind))
      (setq %list (nth 1 %bind))
      (list 'let
            (list (list %symbol %list))
            (list 'while
                  %symbol
                  (nconc (list 'let (list (list %symbol (list 'car %symbol)))) %body)
                  (list 'setq %symbol (list 'cdr %symbol)))))))

(macro mapcar-foreach (%expr)
  (let ((%bind (car %expr)) (%body (cdr %expr)))
    (let (%symbol %list)
      (cond
        ((symbol? %bind) (setq %bind (list %bind %bind)))
        ((null? (cdr %bind)) (setq %bind (list (car %bind) (car %bind)))))
      (setq %symbol (nth 0 %bind))
      (setq %list (nth 1 %bind))
      (list 'mapcar (list 'quote (nconc (list 'lambda (list %symbol)) %body)) %list))))

(macro sequentially (%x) (if (cdr %x) (cons 'progn %x) (car %x)))

(macro parallelly (%x) (if (cdr %x) (cons 'progn %x) (car %x)))

(fun check-vars (%predicate %sym-list)
  (while %sym-list
    (or
      (funcall %predicate (eval (car %sym-list)))
      (error '*for
             "Wrong type of dimension"
             (list %predicate (car %sym-list) '= (eval (car %sym-list)))))
    (setq %sym-list (cdr %sym-list))))

(fun compose-dmap-combiner (%expr %in-func %out-func %parallel)
  (let (%binding %body)
    (setq %binding (car %expr))
    (setq %body (cdr %expr))
    (if (memq '= %binding) (setq %binding (list %binding)))
    (if (memq '& %binding) (setq %binding (list %binding)))
    (setq %binding (mapcar-foreach (%x %binding) (if (cons? %x) %x (list %x %x))))
    (let (%let-list %sym-list %dim-check %form)
      (setq %let-list
            (let (%tmp-list)
              (foreach (%dim-bind %binding)
                (setq %dim-bind ($:dlist-to-blist %dim-bind 'doubled))
                (setq %tmp-list (nconc %tmp-list %dim-bind)))
              %tmp-list))
      (setq %sym-list
            (let (%tmp-list)
              (foreach (%x %let-list)
                (or (eq 't (nth 1 %x)) (setq %tmp-list (cons (nth 0 %x) %tmp-list))))
              (nreverse %tmp-list)))
      (setq %dim-check (list 'check-vars (list 'quote 'dimension?) (list 'quote %sym-list)))
      (setq %form (compose-dmap-combiner-help %binding %body %in-func %out-func))
      (if %parallel
        (setq %form (list 'parallelly %form))
        (setq %form (list 'sequentially %form)))
      (setq %form (nconc (list 'let %let-list) (and %dim-check (list %dim-check)) (list %form)))
      %form)))

(fun compose-dmap-combiner-help (%binding %body %in-func %out-func)
  (let (%dim-bind %sym-list %form)
    (setq %dim-bind (car %binding))
    (setq %sym-list ($:dlist-to-blist %dim-bind 'symbols))
    (setq %form
          (cond
            ((null? (cdr %binding))
             (cons %in-func
                   (list (list 'quote (nconc (list 'lambda %sym-list) %body))
                         (list 'quote %sym-list))))
            (t (cons %out-func
                     (list (list 'quote
                                 (list 'lambda
                                       %sym-list
                                       (compose-dmap-combiner-help (cdr %binding)
                                                                   %body
                                                                   %in-func
                                                                   %out-func)))
                           (list 'quote %sym-list))))))
    %form))

(fun $:dlist-to-blist (%dlist %directive)
  (let ((%blist nil) (%bind-unit nil) %elem)
    (while %dlist
      (setq %elem (car %dlist) %dlist (cdr %dlist))
      (cond
        ((eq '= %elem))
        ((eq '& %elem)
         (setq %blist (cons %bind-unit %blist))
         (setq %bind-unit nil)
         (or %dlist (setq %blist (cons %bind-unit %blist))))
        ((null? %dlist)
         (setq %bind-unit (nconc %bind-unit (list %elem)))
         (setq %blist (cons %bind-unit %blist))
         (setq %bind-unit nil))
        (t (setq %bind-unit (nconc %bind-unit (list %elem))))))
    (setq %blist (nreverse %blist))
    (cond
      ((null? %directive) nil)
      ((eq %directive 'symbols) (setq %blist (mapcar-foreach (%x %blist) (car %x))))
      ((eq %directive 'doubled)
       (setq %blist (mapcar-foreach (%x %blist) (if (cdr %x) %x (list (car %x) (car %x))))))
      (t (error 'dlist-to-blist "invalid directive" %directive)))
    %blist))

(macro debug-for (%expr)
  (prog1 (list 'quote 'end-of-debug-for)
    (pp (compose-dmap-combiner %expr 'inner-map-func 'outer-map-func nil))))

(macro debug-seq (%expr)
  (prog1 (list 'quote 'end-of-debug-seq)
    (pp (compose-dmap-combiner %expr 'inner-map-func 'outer-map-func nil))))

(macro debug-dim (%expr)
  (prog1 (list 'quote 'end-of-debug-dim)
    (pp (compose-dmap-combiner %expr 'inner-map-func 'outer-map-func nil))))

(fun dmap-dim-size (%LL)
  (let ((%size 0))
    (foreach (%x %LL)
      (and (symbol? %x) (setq %x (eval %x)))
      (cond
        ((eq t %x) nil)
        ((list? %x) (setq %size (max %size (length %x))))
        ((vector? %x) (setq %size (max %size (length %x))))
        ((string? %x) (setq %size (max %size (strlen %x))))
        ((int? %x)
         (cond ((>= %x 0) (setq %size (max %size %x))) (t (setq %size (max %size (neg %x))))))
        (t (error 'dmap-dim-size "Wrong type of dimension" %x))))
    %size))

(fun dmap-pop-args (%LL %I)
  (and (symbol? %LL) (setq %LL (eval %LL)))
  (mapcar-foreach (%x %LL)
    (and (symbol? %x) (setq %x (eval %x)))
    (cond
      ((eq t %x) %I)
      ((list? %x) (nth %I %x))
      ((vector? %x) (if (>= %I (length %x)) nil (%x %I)))
      ((string? %x) (if (>= %I (strlen %x)) nil (substr %x %I 1)))
      ((int? %x)
       (cond ((>= %x 0) (if (>= %I %x) nil %I)) (t (if (<= (neg %I) %x) nil (neg %I)))))
      (t (error 'dmap-pop-args "Wrong type of dimension" %x)))))

(fun dmap-accumulate (%AF %DV %MF %LL %VF %RF %SN)
  (or %VF (setq %VF 'identity))
  (or %RF (setq %RF 'identity))
  (let ((%dim-size (dmap-dim-size %LL)) (%i 0) (%result %DV) %args %value)
    (while (< %i %dim-size)
      (setq %args (dmap-pop-args %LL %i))
      (setq %value (apply %MF %args))
      (if (or (null? %SN) %value) (setq %value (funcall %VF %value)))
      (cond
        ((null? %AF) (if (null? %value) nil (setq %result %value) (setq %i %dim-size)))
        ((null? %SN) (setq %result (funcall %AF %result %value)))
        ((null? %result) (setq %result %value))
        ((null? %value) nil)
        (t (setq %result (funcall %AF %result %value))))
      (setq %i (1+ %i)))
    (funcall %RF %result)))

(fun mkargs nil (don %argc (var %args (cons (arg %argc) %args)) (var %argc (1- %argc))))

(fun dmap-list (%MF %LL) (dmap-accumulate 'nconc nil %MF %LL 'list nil nil))

(fun dmap-chain (%MF %LL) (dmap-accumulate 'nconc nil %MF %LL nil nil nil))

(fun dmap-invoke (%MF %LL) (dmap-accumulate 'ignore nil %MF %LL nil nil nil))

(fun dmap-select (%MF %LL) (dmap-accumulate nil nil %MF %LL nil nil nil))

(fun dmap-gather (%MF %LL) (dmap-accumulate 'nconc nil %MF %LL 'list nil t))

(fun dmap-total (%MF %LL) (dmap-accumulate '+ 0 %MF %LL nil nil t))

(fun dmap-times (%MF %LL) (dmap-accumulate '* 1 %MF %LL nil nil t))

(fun dmap-max (%MF %LL) (dmap-accumulate 'max nil %MF %LL nil nil t))

(fun dmap-min (%MF %LL) (dmap-accumulate 'min nil %MF %LL nil nil t))

(macro list-for (%expr) (compose-dmap-combiner %expr 'dmap-list 'dmap-chain nil))

(macro chain-for (%expr) (compose-dmap-combiner %expr 'dmap-chain 'dmap-chain nil))

(macro invoke-for (%expr) (compose-dmap-combiner %expr 'dmap-invoke 'dmap-invoke nil))

(synonym for invoke-for)

(macro select-for (%expr) (compose-dmap-combiner %expr 'dmap-select 'dmap-select nil))

(macro gather-for (%expr) (compose-dmap-combiner %expr 'dmap-gather 'dmap-chain nil))

(macro total-for (%expr) (compose-dmap-combiner %expr 'dmap-total 'dmap-total nil))

(macro times-for (%expr) (compose-dmap-combiner %expr 'dmap-times 'dmap-times nil))

(macro max-for (%expr) (compose-dmap-combiner %expr 'dmap-max 'dmap-max nil))

(macro min-for (%expr) (compose-dmap-combiner %expr 'dmap-min 'dmap-min nil))

(synonym for invoke-for)
