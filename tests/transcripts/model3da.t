# 3DA model files: load3da and the nine accessors. The summary load3da prints goes to the
# error channel.
#
# Binary models (both record versions, vertices, polygons, truncated and lying variants) are
# checked by gfx_files_test.py; the fixtures here are text.

### accessors_give_nil_before_any_load_and_check_their_arguments
<<< input
(list (3daNumOfObject) (3daCurrentObject) (3daNumOfVertex -1) (3daNumOfPolygon 0))
(list (3daTopOfVertex -1) (3daTopOfPolygon 0) (3daObjectSymbol -1) (3daPosOfVertex 0))
(3daPolygonInfo 0)
(protect (3daNumOfVertex 'a))
(protect (3daPosOfVertex 1.0))
(protect (3daPolygonInfo "0"))
(protect (3daObjectSymbol))
(protect (3daTopOfPolygon 1 2))
(protect (3daNumOfObject 1))
(protect (3daCurrentObject 1))
(protect (load3da 5))
(protect (load3da))
>>> stdout
=> (nil nil nil nil)
=> (nil nil nil nil)
=> nil
=> nil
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
ERROR, 3daNumOfVertex: integer number expected: a
ERROR, 3daPosOfVertex: integer number expected: 1.000000
ERROR, 3daPolygonInfo: integer number expected: "0"
ERROR, 3daObjectSymbol: incorrect number of arguments
ERROR, 3daTopOfPolygon: incorrect number of arguments
ERROR, 3daNumOfObject: incorrect number of arguments
ERROR, 3daCurrentObject: incorrect number of arguments
ERROR, load3da: string expected: 5
ERROR, load3da: incorrect number of arguments

### files_that_are_not_models_are_refused
<<< input
(protect (load3da "missing.3da"))
(protect (load3da 'v11.3da))
(protect (load3da "tiny.3da"))
(protect (load3da "lying.3da"))
(3daNumOfObject)
<<< file v11.3da
3DA v11............................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
<<< file tiny.3da noeol
3DA v0
<<< file lying.3da
3DA v81............................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
...................................................................................................
>>> stdout
=> nil
=> nil
=> nil
=> nil
=> nil
=> 
>>> stderr
ERROR, load3da: bad 3DA file: "missing.3da"
ERROR, load3da: bad 3DA file: "v11.3da"
ERROR, load3da: bad 3DA file: "tiny.3da"
Header verified: 
ttl_obj_num: 11822
crr_obj_id: 11822
data_size1: 774778414
ERROR, load3da: bad 3DA file: "lying.3da"

