// core/builtins.h: every builtin routine of the registration table and its symbol slot.
//
// Invariants:
// - Each routine reads its arguments by the frame protocol of core/stack.h and names its
//   own symbol slot as who in its errors, so a synonym still reports the original name.
// - BUILTIN_COUNT entries: CORE_BUILTIN_COUNT in the core pass, then the host pass.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/symbol.h"

constexpr int CORE_BUILTIN_COUNT = 117;
constexpr int HOST_BUILTIN_COUNT = 82;
constexpr int BUILTIN_COUNT = CORE_BUILTIN_COUNT + HOST_BUILTIN_COUNT;

struct BuiltinEntry {
  const char* name;
  uint8_t kind;
  BuiltinFn routine;
  Obj* symbol;
};
extern const BuiltinEntry BUILTINS[BUILTIN_COUNT];

// Registers the constants, markers and core builtins, then the host builtins.
void register_core();
void register_host();
// The number that identifies a builtin routine (its place in the table, from 1; 0 for the
// generic c[ad]+r accessor).
int builtin_number(BuiltinFn routine);

// Top-level forms made by the registration.
extern Obj TopEvalReadForm;  // (eval (read))
extern Obj TopToplevelForm;  // (toplevel)
extern Obj TopTags;  // (reset-tag error-tag)

Obj bi_eval();  // eval, core/toplevel.cpp
Obj bi_funcall();  // funcall, core/toplevel.cpp
Obj bi_apply();  // apply, core/toplevel.cpp
Obj bi_fopen();  // fopen, io/iobuiltins.cpp
Obj bi_fclose();  // fclose, io/iobuiltins.cpp
Obj bi_read();  // read, io/iobuiltins.cpp
Obj bi_print();  // print, io/iobuiltins.cpp
Obj bi_prin1();  // prin1, io/iobuiltins.cpp
Obj bi_princ();  // princ, io/iobuiltins.cpp
Obj bi_terpri();  // terpri, io/iobuiltins.cpp
Obj bi_prlen();  // prlen, io/iobuiltins.cpp
Obj bi_is_stream();  // stream?, io/iobuiltins.cpp
Obj bi_pp();  // pp, io/iobuiltins.cpp
Obj bi_plus();  // +, lib/numbers.cpp
Obj bi_minus();  // -, lib/numbers.cpp
Obj bi_times();  // *, lib/numbers.cpp
Obj bi_quotient();  // /, lib/numbers.cpp
Obj bi_sum();  // sum, lib/numbers.cpp
Obj bi_prod();  // prod, lib/numbers.cpp
Obj bi_remainder();  // %, lib/numbers.cpp
Obj bi_power();  // ^, lib/numbers.cpp
Obj bi_one_plus();  // 1+, lib/numbers.cpp
Obj bi_one_minus();  // 1-, lib/numbers.cpp
Obj bi_abs();  // abs, lib/numbers.cpp
Obj bi_neg();  // neg, lib/numbers.cpp
Obj bi_int();  // int, lib/numbers.cpp
Obj bi_real();  // real, lib/numbers.cpp
Obj bi_less();  // <, lib/numbers.cpp
Obj bi_greater();  // >, lib/numbers.cpp
Obj bi_less_equal();  // <=, lib/numbers.cpp
Obj bi_greater_equal();  // >=, lib/numbers.cpp
Obj bi_num_equal();  // =, lib/numbers.cpp
Obj bi_num_not_equal();  // /=, lib/numbers.cpp
Obj bi_is_number();  // number?, lib/numbers.cpp
Obj bi_is_int();  // int?, lib/numbers.cpp
Obj bi_is_real();  // real?, lib/numbers.cpp
Obj bi_str_less();  // str<, lib/strings.cpp
Obj bi_str_greater();  // str>, lib/strings.cpp
Obj bi_str_equal();  // str=, lib/strings.cpp
Obj bi_strcmp();  // strcmp, lib/strings.cpp
Obj bi_strpeek();  // strpeek, lib/strings.cpp
Obj bi_substr();  // substr, lib/strings.cpp
Obj bi_strlen();  // strlen, lib/strings.cpp
Obj bi_strconc();  // strconc, lib/strings.cpp
Obj bi_is_nilstr();  // nilstr?, lib/strings.cpp
Obj bi_is_string();  // string?, lib/strings.cpp
Obj bi_symname();  // symname, lib/strings.cpp
Obj bi_synonym();  // synonym, lib/strings.cpp
Obj bi_gensym();  // gensym, lib/strings.cpp
Obj bi_symconc();  // symconc, lib/strings.cpp
Obj bi_binding();  // binding, lib/strings.cpp
Obj bi_is_symbol();  // symbol?, lib/strings.cpp
Obj bi_is_bound();  // bound?, lib/strings.cpp
Obj bi_car();  // car, lib/lists.cpp
Obj bi_cdr();  // cdr, lib/lists.cpp
Obj bi_nth();  // nth, lib/lists.cpp
Obj bi_nthcdr();  // nthcdr, lib/lists.cpp
Obj bi_rplaca();  // rplaca, lib/lists.cpp
Obj bi_rplacd();  // rplacd, lib/lists.cpp
Obj bi_lastelem();  // lastelem, lib/lists.cpp
Obj bi_lastcons();  // lastcons, lib/lists.cpp
Obj bi_cons();  // cons, lib/lists.cpp
Obj bi_list();  // list, lib/lists.cpp
Obj bi_length();  // length, lib/lists.cpp
Obj bi_append();  // append, lib/lists.cpp
Obj bi_nconc();  // nconc, lib/lists.cpp
Obj bi_remove();  // remove, lib/lists.cpp
Obj bi_delete();  // delete, lib/lists.cpp
Obj bi_subst();  // subst, lib/lists.cpp
Obj bi_nsubst();  // nsubst, lib/lists.cpp
Obj bi_reverse();  // reverse, lib/lists.cpp
Obj bi_nreverse();  // nreverse, lib/lists.cpp
Obj bi_member();  // member, lib/lists.cpp
Obj bi_memq();  // memq, lib/lists.cpp
Obj bi_equal();  // equal, lib/lists.cpp
Obj bi_nequal();  // nequal, lib/lists.cpp
Obj bi_eq();  // eq, lib/lists.cpp
Obj bi_neq();  // neq, lib/lists.cpp
Obj bi_is_atom();  // atom?, lib/lists.cpp
Obj bi_is_list();  // list?, lib/lists.cpp
Obj bi_is_cons();  // cons?, lib/lists.cpp
Obj bi_is_null();  // null?, lib/lists.cpp
Obj bi_not();  // not, lib/lists.cpp
Obj bi_and();  // and, core/binding.cpp
Obj bi_or();  // or, core/binding.cpp
Obj bi_cond();  // cond, core/binding.cpp
Obj bi_putprop();  // putprop, lib/plist.cpp
Obj bi_remprop();  // remprop, lib/plist.cpp
Obj bi_get();  // get, lib/plist.cpp
Obj bi_getplist();  // getplist, lib/plist.cpp
Obj bi_setplist();  // setplist, lib/plist.cpp
Obj bi_assoc();  // assoc, lib/plist.cpp
Obj bi_assq();  // assq, lib/plist.cpp
Obj bi_vector();  // vector, lib/vectors.cpp
Obj bi_store();  // store, lib/vectors.cpp
Obj bi_is_vector();  // vector?, lib/vectors.cpp
Obj bi_try();  // try, core/error.cpp
Obj bi_out();  // out, core/error.cpp
Obj bi_protect();  // protect, core/error.cpp
Obj bi_error();  // error, core/error.cpp
Obj bi_toplevel();  // toplevel, core/toplevel.cpp
Obj bi_reset();  // reset, core/toplevel.cpp
Obj bi_exit();  // exit, core/toplevel.cpp
Obj bi_prog();  // prog, core/prog.cpp
Obj bi_go();  // go, core/prog.cpp
Obj bi_return();  // return, core/prog.cpp
Obj bi_don();  // don, core/prog.cpp
Obj bi_mapcar();  // mapcar, core/binding.cpp
Obj bi_quote();  // quote, core/binding.cpp
Obj bi_def();  // def, core/binding.cpp
Obj bi_fun();  // fun, core/binding.cpp
Obj bi_arg();  // arg, core/binding.cpp
Obj bi_let();  // let, core/binding.cpp
Obj bi_set();  // set, core/binding.cpp
Obj bi_setq();  // setq, core/binding.cpp
Obj bi_ss();  // ss, core/error.cpp
Obj bi_load();  // load, io/iobuiltins.cpp
Obj bi_var();  // var, core/binding.cpp
Obj bi_const();  // const, core/binding.cpp
Obj bi_nformat1();  // nformat1, lib/numbers.cpp
Obj bi_nformat2();  // nformat2, lib/numbers.cpp
Obj bi_number_to_string();  // numberToString, lib/numbers.cpp
Obj bi_string_to_number();  // stringToNumber, lib/numbers.cpp
Obj bi_ushort();  // ushort, lib/numbers.cpp
Obj bi_desktop_x();  // desktopX, host/draw.cpp
Obj bi_desktop_y();  // desktopY, host/draw.cpp
Obj bi_screen_x();  // screenX, host/draw.cpp
Obj bi_screen_y();  // screenY, host/draw.cpp
Obj bi_rect();  // rect, host/draw.cpp
Obj bi_rect_xor();  // rectXOR, host/draw.cpp
Obj bi_rect_fill();  // rectFill, host/draw.cpp
Obj bi_rect_fill_xor();  // rectFillXOR, host/draw.cpp
Obj bi_line();  // line, host/draw.cpp
Obj bi_line_xor();  // lineXOR, host/draw.cpp
Obj bi_circle();  // circle, host/draw.cpp
Obj bi_ellipse();  // ellipse, host/draw.cpp
Obj bi_flood();  // flood, host/draw.cpp
Obj bi_pget();  // pget, host/draw.cpp
Obj bi_pset();  // pset, host/draw.cpp
Obj bi_pset_xor();  // psetXOR, host/draw.cpp
Obj bi_pset_or();  // psetOR, host/draw.cpp
Obj bi_run();  // run, host/runmode.cpp
Obj bi_win();  // win, host/runmode.cpp
Obj bi_update();  // update, host/runmode.cpp
Obj bi_sin();  // sin, lib/numbers.cpp
Obj bi_cos();  // cos, lib/numbers.cpp
Obj bi_wait();  // wait, host/runmode.cpp
Obj bi_gcls();  // gcls, host/runmode.cpp
Obj bi_resize();  // resize, host/runmode.cpp
Obj bi_resize_console();  // resizeConsole, host/text.cpp
Obj bi_text_out();  // textOut, host/text.cpp
Obj bi_draw_string();  // drawString, host/text.cpp
Obj bi_get_color();  // getColor, host/color.cpp
Obj bi_set_color();  // setColor, host/color.cpp
Obj bi_rgb();  // RGB, host/color.cpp
Obj bi_rof();  // Rof, host/color.cpp
Obj bi_gof();  // Gof, host/color.cpp
Obj bi_bof();  // Bof, host/color.cpp
Obj bi_resize_font();  // resizeFont, host/text.cpp
Obj bi_scale_font();  // scaleFont, host/text.cpp
Obj bi_save_bmp();  // saveBMP, host/image.cpp
Obj bi_escape();  // escape, host/runmode.cpp
Obj bi_get_mouse_b();  // getMouseB, host/mouse.cpp
Obj bi_get_mouse_x();  // getMouseX, host/mouse.cpp
Obj bi_get_mouse_y();  // getMouseY, host/mouse.cpp
Obj bi_randomize();  // randomize, lib/numbers.cpp
Obj bi_rnd();  // rnd, lib/numbers.cpp
Obj bi_sqrt();  // sqrt, lib/numbers.cpp
Obj bi_identity();  // identity, lib/control.cpp
Obj bi_while();  // while, lib/control.cpp
Obj bi_when();  // when, lib/control.cpp
Obj bi_progn();  // progn, lib/control.cpp
Obj bi_prog1();  // prog1, lib/control.cpp
Obj bi_bit_of();  // bitOf, lib/control.cpp
Obj bi_load3da();  // load3da, host/model3da.cpp
Obj bi_3da_num_of_object();  // 3daNumOfObject, host/model3da.cpp
Obj bi_3da_current_object();  // 3daCurrentObject, host/model3da.cpp
Obj bi_3da_num_of_vertex();  // 3daNumOfVertex, host/model3da.cpp
Obj bi_3da_num_of_polygon();  // 3daNumOfPolygon, host/model3da.cpp
Obj bi_3da_object_symbol();  // 3daObjectSymbol, host/model3da.cpp
Obj bi_3da_top_of_vertex();  // 3daTopOfVertex, host/model3da.cpp
Obj bi_3da_top_of_polygon();  // 3daTopOfPolygon, host/model3da.cpp
Obj bi_3da_pos_of_vertex();  // 3daPosOfVertex, host/model3da.cpp
Obj bi_3da_polygon_info();  // 3daPolygonInfo, host/model3da.cpp
Obj bi_downcase();  // downcase, lib/strings.cpp
Obj bi_upcase();  // upcase, lib/strings.cpp
Obj bi_chr();  // chr$, lib/strings.cpp
Obj bi_asc();  // asc, lib/strings.cpp
Obj bi_getenv();  // getenv, lib/os.cpp
Obj bi_readin();  // readin, lib/os.cpp
Obj bi_getc();  // getc, lib/os.cpp
Obj bi_fgets();  // fgets, lib/os.cpp
Obj bi_now();  // now, lib/os.cpp
Obj bi_system();  // system, lib/os.cpp
Obj bi_version();  // version, lib/os.cpp
Obj bi_get_arg1();  // getArg1, lib/os.cpp
Obj bi_dialog_file_open();  // dialogFileOpen, lib/os.cpp
Obj bi_no_suffix();  // noSuffix, lib/os.cpp
Obj bi_suffix_of();  // suffixOf, lib/os.cpp

extern Obj SymEval;
extern Obj SymFuncall;
extern Obj SymApply;
extern Obj SymFopen;
extern Obj SymFclose;
extern Obj SymRead;
extern Obj SymPrint;
extern Obj SymPrin1;
extern Obj SymPrinc;
extern Obj SymTerpri;
extern Obj SymPrlen;
extern Obj SymIsStream;
extern Obj SymPp;
extern Obj SymPlus;
extern Obj SymMinus;
extern Obj SymTimes;
extern Obj SymQuotient;
extern Obj SymSum;
extern Obj SymProd;
extern Obj SymRemainder;
extern Obj SymPower;
extern Obj SymOnePlus;
extern Obj SymOneMinus;
extern Obj SymAbs;
extern Obj SymNeg;
extern Obj SymInt;
extern Obj SymReal;
extern Obj SymLess;
extern Obj SymGreater;
extern Obj SymLessEqual;
extern Obj SymGreaterEqual;
extern Obj SymNumEqual;
extern Obj SymNumNotEqual;
extern Obj SymIsNumber;
extern Obj SymIsInt;
extern Obj SymIsReal;
extern Obj SymStrLess;
extern Obj SymStrGreater;
extern Obj SymStrEqual;
extern Obj SymStrcmp;
extern Obj SymStrpeek;
extern Obj SymSubstr;
extern Obj SymStrlen;
extern Obj SymStrconc;
extern Obj SymIsNilstr;
extern Obj SymIsString;
extern Obj SymSymname;
extern Obj SymSynonym;
extern Obj SymGensym;
extern Obj SymSymconc;
extern Obj SymBinding;
extern Obj SymIsSymbol;
extern Obj SymIsBound;
extern Obj SymCar;
extern Obj SymCdr;
extern Obj SymNth;
extern Obj SymNthcdr;
extern Obj SymRplaca;
extern Obj SymRplacd;
extern Obj SymLastelem;
extern Obj SymLastcons;
extern Obj SymCons;
extern Obj SymList;
extern Obj SymLength;
extern Obj SymAppend;
extern Obj SymNconc;
extern Obj SymRemove;
extern Obj SymDelete;
extern Obj SymSubst;
extern Obj SymNsubst;
extern Obj SymReverse;
extern Obj SymNreverse;
extern Obj SymMember;
extern Obj SymMemq;
extern Obj SymEqual;
extern Obj SymNequal;
extern Obj SymEq;
extern Obj SymNeq;
extern Obj SymIsAtom;
extern Obj SymIsList;
extern Obj SymIsCons;
extern Obj SymIsNull;
extern Obj SymNot;
extern Obj SymAnd;
extern Obj SymOr;
extern Obj SymCond;
extern Obj SymPutprop;
extern Obj SymRemprop;
extern Obj SymGet;
extern Obj SymGetplist;
extern Obj SymSetplist;
extern Obj SymAssoc;
extern Obj SymAssq;
extern Obj SymVector;
extern Obj SymStore;
extern Obj SymIsVector;
extern Obj SymTry;
extern Obj SymOut;
extern Obj SymProtect;
extern Obj SymError;
extern Obj SymToplevel;
extern Obj SymReset;
extern Obj SymExit;
extern Obj SymProg;
extern Obj SymGo;
extern Obj SymReturn;
extern Obj SymDon;
extern Obj SymMapcar;
extern Obj SymQuote;
extern Obj SymDef;
extern Obj SymFun;
extern Obj SymArg;
extern Obj SymLet;
extern Obj SymSet;
extern Obj SymSetq;
extern Obj SymSs;
extern Obj SymLoad;
extern Obj SymVar;
extern Obj SymConst;
extern Obj SymNformat1;
extern Obj SymNformat2;
extern Obj SymNumberToString;
extern Obj SymStringToNumber;
extern Obj SymUshort;
extern Obj SymDesktopX;
extern Obj SymDesktopY;
extern Obj SymScreenX;
extern Obj SymScreenY;
extern Obj SymRect;
extern Obj SymRectXor;
extern Obj SymRectFill;
extern Obj SymRectFillXor;
extern Obj SymLine;
extern Obj SymLineXor;
extern Obj SymCircle;
extern Obj SymEllipse;
extern Obj SymFlood;
extern Obj SymPget;
extern Obj SymPset;
extern Obj SymPsetXor;
extern Obj SymPsetOr;
extern Obj SymRun;
extern Obj SymWin;
extern Obj SymUpdate;
extern Obj SymSin;
extern Obj SymCos;
extern Obj SymWait;
extern Obj SymGcls;
extern Obj SymResize;
extern Obj SymResizeConsole;
extern Obj SymTextOut;
extern Obj SymDrawString;
extern Obj SymGetColor;
extern Obj SymSetColor;
extern Obj SymRgb;
extern Obj SymRof;
extern Obj SymGof;
extern Obj SymBof;
extern Obj SymResizeFont;
extern Obj SymScaleFont;
extern Obj SymSaveBmp;
extern Obj SymEscape;
extern Obj SymGetMouseB;
extern Obj SymGetMouseX;
extern Obj SymGetMouseY;
extern Obj SymRandomize;
extern Obj SymRnd;
extern Obj SymSqrt;
extern Obj SymIdentity;
extern Obj SymWhile;
extern Obj SymWhen;
extern Obj SymProgn;
extern Obj SymProg1;
extern Obj SymBitOf;
extern Obj SymLoad3da;
extern Obj Sym3daNumOfObject;
extern Obj Sym3daCurrentObject;
extern Obj Sym3daNumOfVertex;
extern Obj Sym3daNumOfPolygon;
extern Obj Sym3daObjectSymbol;
extern Obj Sym3daTopOfVertex;
extern Obj Sym3daTopOfPolygon;
extern Obj Sym3daPosOfVertex;
extern Obj Sym3daPolygonInfo;
extern Obj SymDowncase;
extern Obj SymUpcase;
extern Obj SymChr;
extern Obj SymAsc;
extern Obj SymGetenv;
extern Obj SymReadin;
extern Obj SymGetc;
extern Obj SymFgets;
extern Obj SymNow;
extern Obj SymSystem;
extern Obj SymVersion;
extern Obj SymGetArg1;
extern Obj SymDialogFileOpen;
extern Obj SymNoSuffix;
extern Obj SymSuffixOf;
