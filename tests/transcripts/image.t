# BMP/VMP image files: saveBMP writes the window's requested size as a 24-bit file and load
# draws such a file back into the window, resized to the image.
#
# Files that cannot be written as text fixtures (8-bit images, odd widths, truncated and lying
# headers, a reference drawing) are checked by gfx_files_test.py.

### save_bmp_checks_its_name
<<< input
(protect (saveBMP "pic.txt"))
(protect (saveBMP "bmp"))
(protect (saveBMP "x.bmpx"))
(protect (saveBMP 5))
(protect (saveBMP))
(protect (saveBMP "a.bmp" 1))
(saveBMP ".bmp")
(saveBMP "pic.VMP")
(saveBMP 'sym.Bmp)
(screenX)
(protect (saveBMP "no/such/folder/x.bmp"))
>>> stdout
=> nil
=> nil
=> nil
=> nil
=> nil
=> nil
=> # Saving BMP: .bmp ...
# Saving BMP: .bmp ...done.
nil
=> # Saving BMP: pic.VMP ...
# Saving BMP: pic.VMP ...done.
nil
=> # Saving BMP: sym.Bmp ...
# Saving BMP: sym.Bmp ...done.
nil
=> 0
=> # Saving BMP: no/such/folder/x.bmp ...
nil
=> 
>>> stderr
ERROR, saveBMP: bad file name: "pic.txt"
ERROR, saveBMP: bad file name: "bmp"
ERROR, saveBMP: bad file name: "x.bmpx"
ERROR, saveBMP: string expected: 5
ERROR, saveBMP: incorrect number of arguments
ERROR, saveBMP: incorrect number of arguments
ERROR, saveBMP: can't save BMP: "no/such/folder/x.bmp"

### saving_through_a_link_to_no_file_yet_writes_where_it_points
# The link stays a link and its target is created, as opening it for writing does; a link into
# a missing folder, or a loop of links, cannot be saved through and is left as it was.
<<< input
(system "ln -s shots/new.bmp pic.bmp && mkdir shots && ln -s gone/x.bmp lost.bmp")
(system "ln -s b.bmp a.bmp && ln -s a.bmp b.bmp")
(saveBMP "pic.bmp")
(protect (saveBMP "lost.bmp"))
(protect (saveBMP "a.bmp"))
(system "test -L pic.bmp && test -f shots/new.bmp && test -L lost.bmp && test -L a.bmp")
>>> stdout
=> 0
=> 0
=> # Saving BMP: pic.bmp ...
# Saving BMP: pic.bmp ...done.
nil
=> # Saving BMP: lost.bmp ...
nil
=> # Saving BMP: a.bmp ...
nil
=> 0
=> 
>>> stderr
ERROR, saveBMP: can't save BMP: "lost.bmp"
ERROR, saveBMP: can't save BMP: "a.bmp"

### saved_images_load_back_pixel_exact
<<< input
(fun pic (w h)
  (for ((y h))
    (for ((x w)) (princ (let ((c (pget x y))) (cond ((= c 0) ".") ((= c -16777215) "#") (t "o")))))
    (terpri)))
(resize 7 5)
(rect 0 0 6 4)
(setColor (RGB 0.2 0.4 0.6))
(pset 3 2)
(pget 3 2)
(saveBMP "a.bmp")
(gcls)
(resize 50 40)
(load "a.bmp")
(list (screenX) (screenY))
(pic 7 5)
(pget 3 2)
(resize 201 3)
(setColor 6)
(line 0 0 200 2)
(saveBMP "wide.vmp")
(gcls)
(load 'wide.vmp)
(list (screenX) (screenY) (pget 0 0) (pget 200 2) (pget 200 0) (pget 100 1))
>>> stdout
=> pic
=> nil
=> nil
=> -3368601
=> nil
=> -3368601
=> # Saving BMP: a.bmp ...
# Saving BMP: a.bmp ...done.
nil
=> nil
=> nil
=> t
=> (7 5)
=> #######
#.....#
#..o..#
#.....#
#######
nil
=> -3368601
=> nil
=> 6
=> nil
=> # Saving BMP: wide.vmp ...
# Saving BMP: wide.vmp ...done.
nil
=> nil
=> t
=> (201 3 -16776960 -16776960 0 -16776960)
=> 

### a_window_never_drawn_saves_white_and_bad_files_are_refused
<<< input
(saveBMP "white.bmp")
(screenX)
(load "white.bmp")
(list (screenX) (screenY) (pget 0 0) (pget 199 199))
(protect (load "nofile.bmp"))
(protect (load 'nofile.vmp))
(protect (load "text.bmp"))
(protect (load "empty.bmp"))
(protect (load "short.bmp"))
(list (screenX) (screenY))
<<< file text.bmp
hello
<<< file empty.bmp
<<< file short.bmp noeol
BM6x
>>> stdout
=> # Saving BMP: white.bmp ...
# Saving BMP: white.bmp ...done.
nil
=> 0
=> t
=> (200 200 -16777215 -16777215)
=> nil
=> nil
=> nil
=> nil
=> nil
=> (200 200)
=> 
>>> stderr
ERROR, load: bad BMP/VMP file: "nofile.bmp"
ERROR, load: bad BMP/VMP file: "nofile.vmp"
ERROR, load: bad BMP/VMP file: "text.bmp"
ERROR, load: bad BMP/VMP file: "empty.bmp"
ERROR, load: bad BMP/VMP file: "short.bmp"

