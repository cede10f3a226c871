// core/builtins.cpp: the registration table, in registration order.

#include "core/builtins.h"

#include "core/error.h"
#include "core/eval.h"
#include "core/stack.h"
#include "io/channel.h"
#include "io/reader.h"

#include <iterator>

Obj SymEval;
Obj SymFuncall;
Obj SymApply;
Obj SymFopen;
Obj SymFclose;
Obj SymRead;
Obj SymPrint;
Obj SymPrin1;
Obj SymPrinc;
Obj SymTerpri;
Obj SymPrlen;
Obj SymIsStream;
Obj SymPp;
Obj SymPlus;
Obj SymMinus;
Obj SymTimes;
Obj SymQuotient;
Obj SymSum;
Obj SymProd;
Obj SymRemainder;
Obj SymPower;
Obj SymOnePlus;
Obj SymOneMinus;
Obj SymAbs;
Obj SymNeg;
Obj SymInt;
Obj SymReal;
Obj SymLess;
Obj SymGreater;
Obj SymLessEqual;
Obj SymGreaterEqual;
Obj SymNumEqual;
Obj SymNumNotEqual;
Obj SymIsNumber;
Obj SymIsInt;
Obj SymIsReal;
Obj SymStrLess;
Obj SymStrGreater;
Obj SymStrEqual;
Obj SymStrcmp;
Obj SymStrpeek;
Obj SymSubstr;
Obj SymStrlen;
Obj SymStrconc;
Obj SymIsNilstr;
Obj SymIsString;
Obj SymSymname;
Obj SymSynonym;
Obj SymGensym;
Obj SymSymconc;
Obj SymBinding;
Obj SymIsSymbol;
Obj SymIsBound;
Obj SymCar;
Obj SymCdr;
Obj SymNth;
Obj SymNthcdr;
Obj SymRplaca;
Obj SymRplacd;
Obj SymLastelem;
Obj SymLastcons;
Obj SymCons;
Obj SymList;
Obj SymLength;
Obj SymAppend;
Obj SymNconc;
Obj SymRemove;
Obj SymDelete;
Obj SymSubst;
Obj SymNsubst;
Obj SymReverse;
Obj SymNreverse;
Obj SymMember;
Obj SymMemq;
Obj SymEqual;
Obj SymNequal;
Obj SymEq;
Obj SymNeq;
Obj SymIsAtom;
Obj SymIsList;
Obj SymIsCons;
Obj SymIsNull;
Obj SymNot;
Obj SymAnd;
Obj SymOr;
Obj SymCond;
Obj SymPutprop;
Obj SymRemprop;
Obj SymGet;
Obj SymGetplist;
Obj SymSetplist;
Obj SymAssoc;
Obj SymAssq;
Obj SymVector;
Obj SymStore;
Obj SymIsVector;
Obj SymTry;
Obj SymOut;
Obj SymProtect;
Obj SymError;
Obj SymToplevel;
Obj SymReset;
Obj SymExit;
Obj SymProg;
Obj SymGo;
Obj SymReturn;
Obj SymDon;
Obj SymMapcar;
Obj SymQuote;
Obj SymDef;
Obj SymFun;
Obj SymArg;
Obj SymLet;
Obj SymSet;
Obj SymSetq;
Obj SymSs;
Obj SymLoad;
Obj SymVar;
Obj SymConst;
Obj SymNformat1;
Obj SymNformat2;
Obj SymNumberToString;
Obj SymStringToNumber;
Obj SymUshort;
Obj SymDesktopX;
Obj SymDesktopY;
Obj SymScreenX;
Obj SymScreenY;
Obj SymRect;
Obj SymRectXor;
Obj SymRectFill;
Obj SymRectFillXor;
Obj SymLine;
Obj SymLineXor;
Obj SymCircle;
Obj SymEllipse;
Obj SymFlood;
Obj SymPget;
Obj SymPset;
Obj SymPsetXor;
Obj SymPsetOr;
Obj SymRun;
Obj SymWin;
Obj SymUpdate;
Obj SymSin;
Obj SymCos;
Obj SymWait;
Obj SymGcls;
Obj SymResize;
Obj SymResizeConsole;
Obj SymTextOut;
Obj SymDrawString;
Obj SymGetColor;
Obj SymSetColor;
Obj SymRgb;
Obj SymRof;
Obj SymGof;
Obj SymBof;
Obj SymResizeFont;
Obj SymScaleFont;
Obj SymSaveBmp;
Obj SymEscape;
Obj SymGetMouseB;
Obj SymGetMouseX;
Obj SymGetMouseY;
Obj SymRandomize;
Obj SymRnd;
Obj SymSqrt;
Obj SymIdentity;
Obj SymWhile;
Obj SymWhen;
Obj SymProgn;
Obj SymProg1;
Obj SymBitOf;
Obj SymLoad3da;
Obj Sym3daNumOfObject;
Obj Sym3daCurrentObject;
Obj Sym3daNumOfVertex;
Obj Sym3daNumOfPolygon;
Obj Sym3daObjectSymbol;
Obj Sym3daTopOfVertex;
Obj Sym3daTopOfPolygon;
Obj Sym3daPosOfVertex;
Obj Sym3daPolygonInfo;
Obj SymDowncase;
Obj SymUpcase;
Obj SymChr;
Obj SymAsc;
Obj SymGetenv;
Obj SymReadin;
Obj SymGetc;
Obj SymFgets;
Obj SymNow;
Obj SymSystem;
Obj SymVersion;
Obj SymGetArg1;
Obj SymDialogFileOpen;
Obj SymNoSuffix;
Obj SymSuffixOf;

const BuiltinEntry BUILTINS[BUILTIN_COUNT] = {
    // Core pass.
    {"eval", SYM_SUBR, bi_eval, &SymEval},
    {"funcall", SYM_LSUBR, bi_funcall, &SymFuncall},
    {"apply", SYM_SUBR, bi_apply, &SymApply},
    {"fopen", SYM_SUBR, bi_fopen, &SymFopen},
    {"fclose", SYM_SUBR, bi_fclose, &SymFclose},
    {"read", SYM_LSUBR, bi_read, &SymRead},
    {"print", SYM_LSUBR, bi_print, &SymPrint},
    {"prin1", SYM_LSUBR, bi_prin1, &SymPrin1},
    {"princ", SYM_LSUBR, bi_princ, &SymPrinc},
    {"terpri", SYM_LSUBR, bi_terpri, &SymTerpri},
    {"prlen", SYM_LSUBR, bi_prlen, &SymPrlen},
    {"stream?", SYM_SUBR, bi_is_stream, &SymIsStream},
    {"pp", SYM_LSUBR, bi_pp, &SymPp},
    {"+", SYM_SUBR, bi_plus, &SymPlus},
    {"-", SYM_SUBR, bi_minus, &SymMinus},
    {"*", SYM_SUBR, bi_times, &SymTimes},
    {"/", SYM_SUBR, bi_quotient, &SymQuotient},
    {"sum", SYM_LSUBR, bi_sum, &SymSum},
    {"prod", SYM_LSUBR, bi_prod, &SymProd},
    {"%", SYM_SUBR, bi_remainder, &SymRemainder},
    {"^", SYM_SUBR, bi_power, &SymPower},
    {"1+", SYM_SUBR, bi_one_plus, &SymOnePlus},
    {"1-", SYM_SUBR, bi_one_minus, &SymOneMinus},
    {"abs", SYM_SUBR, bi_abs, &SymAbs},
    {"neg", SYM_SUBR, bi_neg, &SymNeg},
    {"int", SYM_SUBR, bi_int, &SymInt},
    {"real", SYM_SUBR, bi_real, &SymReal},
    {"<", SYM_SUBR, bi_less, &SymLess},
    {">", SYM_SUBR, bi_greater, &SymGreater},
    {"<=", SYM_SUBR, bi_less_equal, &SymLessEqual},
    {">=", SYM_SUBR, bi_greater_equal, &SymGreaterEqual},
    {"=", SYM_SUBR, bi_num_equal, &SymNumEqual},
    {"/=", SYM_SUBR, bi_num_not_equal, &SymNumNotEqual},
    {"number?", SYM_SUBR, bi_is_number, &SymIsNumber},
    {"int?", SYM_SUBR, bi_is_int, &SymIsInt},
    {"real?", SYM_SUBR, bi_is_real, &SymIsReal},
    {"str<", SYM_SUBR, bi_str_less, &SymStrLess},
    {"str>", SYM_SUBR, bi_str_greater, &SymStrGreater},
    {"str=", SYM_SUBR, bi_str_equal, &SymStrEqual},
    {"strcmp", SYM_SUBR, bi_strcmp, &SymStrcmp},
    {"strpeek", SYM_SUBR, bi_strpeek, &SymStrpeek},
    {"substr", SYM_SUBR, bi_substr, &SymSubstr},
    {"strlen", SYM_SUBR, bi_strlen, &SymStrlen},
    {"strconc", SYM_SUBR, bi_strconc, &SymStrconc},
    {"nilstr?", SYM_SUBR, bi_is_nilstr, &SymIsNilstr},
    {"string?", SYM_SUBR, bi_is_string, &SymIsString},
    {"symname", SYM_SUBR, bi_symname, &SymSymname},
    {"synonym", SYM_FSUBR, bi_synonym, &SymSynonym},
    {"gensym", SYM_SUBR, bi_gensym, &SymGensym},
    {"symconc", SYM_LSUBR, bi_symconc, &SymSymconc},
    {"binding", SYM_SUBR, bi_binding, &SymBinding},
    {"symbol?", SYM_SUBR, bi_is_symbol, &SymIsSymbol},
    {"bound?", SYM_SUBR, bi_is_bound, &SymIsBound},
    {"car", SYM_SUBR, bi_car, &SymCar},
    {"cdr", SYM_SUBR, bi_cdr, &SymCdr},
    {"nth", SYM_SUBR, bi_nth, &SymNth},
    {"nthcdr", SYM_SUBR, bi_nthcdr, &SymNthcdr},
    {"rplaca", SYM_SUBR, bi_rplaca, &SymRplaca},
    {"rplacd", SYM_SUBR, bi_rplacd, &SymRplacd},
    {"lastelem", SYM_SUBR, bi_lastelem, &SymLastelem},
    {"lastcons", SYM_SUBR, bi_lastcons, &SymLastcons},
    {"cons", SYM_SUBR, bi_cons, &SymCons},
    {"list", SYM_LSUBR, bi_list, &SymList},
    {"length", SYM_SUBR, bi_length, &SymLength},
    {"append", SYM_LSUBR, bi_append, &SymAppend},
    {"nconc", SYM_LSUBR, bi_nconc, &SymNconc},
    {"remove", SYM_SUBR, bi_remove, &SymRemove},
    {"delete", SYM_SUBR, bi_delete, &SymDelete},
    {"subst", SYM_SUBR, bi_subst, &SymSubst},
    {"nsubst", SYM_SUBR, bi_nsubst, &SymNsubst},
    {"reverse", SYM_SUBR, bi_reverse, &SymReverse},
    {"nreverse", SYM_SUBR, bi_nreverse, &SymNreverse},
    {"member", SYM_SUBR, bi_member, &SymMember},
    {"memq", SYM_SUBR, bi_memq, &SymMemq},
    {"equal", SYM_SUBR, bi_equal, &SymEqual},
    {"nequal", SYM_SUBR, bi_nequal, &SymNequal},
    {"eq", SYM_SUBR, bi_eq, &SymEq},
    {"neq", SYM_SUBR, bi_neq, &SymNeq},
    {"atom?", SYM_SUBR, bi_is_atom, &SymIsAtom},
    {"list?", SYM_SUBR, bi_is_list, &SymIsList},
    {"cons?", SYM_SUBR, bi_is_cons, &SymIsCons},
    {"null?", SYM_SUBR, bi_is_null, &SymIsNull},
    {"not", SYM_SUBR, bi_not, &SymNot},
    {"and", SYM_FSUBR, bi_and, &SymAnd},
    {"or", SYM_FSUBR, bi_or, &SymOr},
    {"cond", SYM_FSUBR, bi_cond, &SymCond},
    {"putprop", SYM_SUBR, bi_putprop, &SymPutprop},
    {"remprop", SYM_SUBR, bi_remprop, &SymRemprop},
    {"get", SYM_SUBR, bi_get, &SymGet},
    {"getplist", SYM_SUBR, bi_getplist, &SymGetplist},
    {"setplist", SYM_SUBR, bi_setplist, &SymSetplist},
    {"assoc", SYM_SUBR, bi_assoc, &SymAssoc},
    {"assq", SYM_SUBR, bi_assq, &SymAssq},
    {"vector", SYM_SUBR, bi_vector, &SymVector},
    {"store", SYM_FSUBR, bi_store, &SymStore},
    {"vector?", SYM_SUBR, bi_is_vector, &SymIsVector},
    {"try", SYM_FSUBR, bi_try, &SymTry},
    {"out", SYM_LSUBR, bi_out, &SymOut},
    {"protect", SYM_FSUBR, bi_protect, &SymProtect},
    {"error", SYM_LSUBR, bi_error, &SymError},
    {"toplevel", SYM_SUBR, bi_toplevel, &SymToplevel},
    {"reset", SYM_SUBR, bi_reset, &SymReset},
    {"exit", SYM_LSUBR, bi_exit, &SymExit},
    {"prog", SYM_FSUBR, bi_prog, &SymProg},
    {"go", SYM_FSUBR, bi_go, &SymGo},
    {"return", SYM_LSUBR, bi_return, &SymReturn},
    {"don", SYM_FSUBR, bi_don, &SymDon},
    {"mapcar", SYM_LSUBR, bi_mapcar, &SymMapcar},
    {"quote", SYM_FSUBR, bi_quote, &SymQuote},
    {"def", SYM_FSUBR, bi_def, &SymDef},
    {"fun", SYM_MSUBR, bi_fun, &SymFun},
    {"arg", SYM_SUBR, bi_arg, &SymArg},
    {"let", SYM_MSUBR, bi_let, &SymLet},
    {"set", SYM_SUBR, bi_set, &SymSet},
    {"setq", SYM_FSUBR, bi_setq, &SymSetq},
    {"ss", SYM_LSUBR, bi_ss, &SymSs},
    {"load", SYM_LSUBR, bi_load, &SymLoad},
    // Host pass.
    {"var", SYM_FSUBR, bi_var, &SymVar},
    {"const", SYM_FSUBR, bi_const, &SymConst},
    {"nformat1", SYM_SUBR, bi_nformat1, &SymNformat1},
    {"nformat2", SYM_SUBR, bi_nformat2, &SymNformat2},
    {"numberToString", SYM_SUBR, bi_number_to_string, &SymNumberToString},
    {"stringToNumber", SYM_SUBR, bi_string_to_number, &SymStringToNumber},
    {"ushort", SYM_SUBR, bi_ushort, &SymUshort},
    {"desktopX", SYM_SUBR, bi_desktop_x, &SymDesktopX},
    {"desktopY", SYM_SUBR, bi_desktop_y, &SymDesktopY},
    {"screenX", SYM_SUBR, bi_screen_x, &SymScreenX},
    {"screenY", SYM_SUBR, bi_screen_y, &SymScreenY},
    {"rect", SYM_SUBR, bi_rect, &SymRect},
    {"rectXOR", SYM_SUBR, bi_rect_xor, &SymRectXor},
    {"rectFill", SYM_SUBR, bi_rect_fill, &SymRectFill},
    {"rectFillXOR", SYM_SUBR, bi_rect_fill_xor, &SymRectFillXor},
    {"line", SYM_SUBR, bi_line, &SymLine},
    {"lineXOR", SYM_SUBR, bi_line_xor, &SymLineXor},
    {"circle", SYM_SUBR, bi_circle, &SymCircle},
    {"ellipse", SYM_SUBR, bi_ellipse, &SymEllipse},
    {"flood", SYM_SUBR, bi_flood, &SymFlood},
    {"pget", SYM_SUBR, bi_pget, &SymPget},
    {"pset", SYM_SUBR, bi_pset, &SymPset},
    {"psetXOR", SYM_SUBR, bi_pset_xor, &SymPsetXor},
    {"psetOR", SYM_SUBR, bi_pset_or, &SymPsetOr},
    {"run", SYM_SUBR, bi_run, &SymRun},
    {"win", SYM_SUBR, bi_win, &SymWin},
    {"update", SYM_SUBR, bi_update, &SymUpdate},
    {"sin", SYM_SUBR, bi_sin, &SymSin},
    {"cos", SYM_SUBR, bi_cos, &SymCos},
    {"wait", SYM_SUBR, bi_wait, &SymWait},
    {"gcls", SYM_SUBR, bi_gcls, &SymGcls},
    {"resize", SYM_SUBR, bi_resize, &SymResize},
    {"resizeConsole", SYM_SUBR, bi_resize_console, &SymResizeConsole},
    {"textOut", SYM_SUBR, bi_text_out, &SymTextOut},
    {"drawString", SYM_SUBR, bi_draw_string, &SymDrawString},
    {"getColor", SYM_SUBR, bi_get_color, &SymGetColor},
    {"setColor", SYM_SUBR, bi_set_color, &SymSetColor},
    {"RGB", SYM_SUBR, bi_rgb, &SymRgb},
    {"Rof", SYM_SUBR, bi_rof, &SymRof},
    {"Gof", SYM_SUBR, bi_gof, &SymGof},
    {"Bof", SYM_SUBR, bi_bof, &SymBof},
    {"resizeFont", SYM_SUBR, bi_resize_font, &SymResizeFont},
    {"scaleFont", SYM_SUBR, bi_scale_font, &SymScaleFont},
    {"saveBMP", SYM_SUBR, bi_save_bmp, &SymSaveBmp},
    {"escape", SYM_SUBR, bi_escape, &SymEscape},
    {"getMouseB", SYM_SUBR, bi_get_mouse_b, &SymGetMouseB},
    {"getMouseX", SYM_SUBR, bi_get_mouse_x, &SymGetMouseX},
    {"getMouseY", SYM_SUBR, bi_get_mouse_y, &SymGetMouseY},
    {"randomize", SYM_SUBR, bi_randomize, &SymRandomize},
    {"rnd", SYM_SUBR, bi_rnd, &SymRnd},
    {"sqrt", SYM_SUBR, bi_sqrt, &SymSqrt},
    {"identity", SYM_SUBR, bi_identity, &SymIdentity},
    {"while", SYM_FSUBR, bi_while, &SymWhile},
    {"when", SYM_FSUBR, bi_when, &SymWhen},
    {"progn", SYM_FSUBR, bi_progn, &SymProgn},
    {"prog1", SYM_FSUBR, bi_prog1, &SymProg1},
    {"bitOf", SYM_SUBR, bi_bit_of, &SymBitOf},
    {"load3da", SYM_SUBR, bi_load3da, &SymLoad3da},
    {"3daNumOfObject", SYM_SUBR, bi_3da_num_of_object, &Sym3daNumOfObject},
    {"3daCurrentObject", SYM_SUBR, bi_3da_current_object, &Sym3daCurrentObject},
    {"3daNumOfVertex", SYM_SUBR, bi_3da_num_of_vertex, &Sym3daNumOfVertex},
    {"3daNumOfPolygon", SYM_SUBR, bi_3da_num_of_polygon, &Sym3daNumOfPolygon},
    {"3daObjectSymbol", SYM_SUBR, bi_3da_object_symbol, &Sym3daObjectSymbol},
    {"3daTopOfVertex", SYM_SUBR, bi_3da_top_of_vertex, &Sym3daTopOfVertex},
    {"3daTopOfPolygon", SYM_SUBR, bi_3da_top_of_polygon, &Sym3daTopOfPolygon},
    {"3daPosOfVertex", SYM_SUBR, bi_3da_pos_of_vertex, &Sym3daPosOfVertex},
    {"3daPolygonInfo", SYM_SUBR, bi_3da_polygon_info, &Sym3daPolygonInfo},
    {"downcase", SYM_SUBR, bi_downcase, &SymDowncase},
    {"upcase", SYM_SUBR, bi_upcase, &SymUpcase},
    {"chr$", SYM_SUBR, bi_chr, &SymChr},
    {"asc", SYM_SUBR, bi_asc, &SymAsc},
    {"getenv", SYM_FSUBR, bi_getenv, &SymGetenv},
    {"readin", SYM_SUBR, bi_readin, &SymReadin},
    {"getc", SYM_SUBR, bi_getc, &SymGetc},
    {"fgets", SYM_SUBR, bi_fgets, &SymFgets},
    {"now", SYM_SUBR, bi_now, &SymNow},
    {"system", SYM_SUBR, bi_system, &SymSystem},
    {"version", SYM_SUBR, bi_version, &SymVersion},
    {"getArg1", SYM_SUBR, bi_get_arg1, &SymGetArg1},
    {"dialogFileOpen", SYM_SUBR, bi_dialog_file_open, &SymDialogFileOpen},
    {"noSuffix", SYM_SUBR, bi_no_suffix, &SymNoSuffix},
    {"suffixOf", SYM_SUBR, bi_suffix_of, &SymSuffixOf},
};
static_assert(std::size(BUILTINS) == BUILTIN_COUNT);

Obj TopEvalReadForm;
Obj TopToplevelForm;
Obj TopTags;

static Obj define_constant(const char* name, Obj value) {
  SymbolValue v;
  v.obj = value;
  return define_builtin(name, SYM_CONSTANT, v);
}

static Obj define_marker_kind0(const char* name) {
  SymbolValue v;
  v.obj = Nil;
  return define_builtin(name, SYM_UNBOUND, v);
}

static void register_range(int from, int to) {
  for (int i = from; i < to; i++) {
    SymbolValue v;
    v.fn = BUILTINS[i].routine;
    *BUILTINS[i].symbol = define_builtin(BUILTINS[i].name, BUILTINS[i].kind, v);
  }
}

void register_core() {
  init_cells();
  clear_symbol_table();
  // nil exists before any cell, so that every field that should read nil can.
  Nil = create_symbol("nil");
  as_symbol(Nil)->value.obj = Nil;
  as_symbol(Nil)->plist = Nil;
  reset_stacks();
  init_standard_channels();
  ThrowRecord = cons(Nil, Nil);
  init_reader();
  ResetTag = make_marker("<reset>");
  ErrorTag = make_marker("<error>");
  ReturnTag = make_marker("<return>");
  GoTag = make_marker("<go>");
  CxrMarker = make_marker("c..r");
  scratch_string("");

  Symbol* nil = as_symbol(Nil);
  nil->kind = SYM_CONSTANT;
  nil->plist = Nil;
  SymT = define_constant("t", Nil);
  as_symbol(SymT)->value.obj = SymT;
  SymEof = define_constant("eof", Nil);
  as_symbol(SymEof)->value.obj = SymEof;
  SymStdin = define_constant("stdin", StdinCell);
  SymStdout = define_constant("stdout", StdoutCell);
  SymStderr = define_constant("stderr", StderrCell);

  SymLambda = define_marker_kind0("lambda");
  SymVlambda = define_marker_kind0("vlambda");
  SymUlambda = define_marker_kind0("ulambda");
  SymMlambda = define_marker_kind0("mlambda");

  register_range(0, CORE_BUILTIN_COUNT);
  mark_leaf_operators();

  Obj read_call = cons(SymRead, Nil);
  Obj tail = cons(read_call, Nil);
  TopEvalReadForm = cons(SymEval, tail);
  TopToplevelForm = cons(SymToplevel, Nil);
  tail = cons(ErrorTag, Nil);
  TopTags = cons(ResetTag, tail);
}

void register_host() { register_range(CORE_BUILTIN_COUNT, BUILTIN_COUNT); }

int builtin_number(BuiltinFn routine) {
  for (int i = 0; i < BUILTIN_COUNT; i++) {
    if (BUILTINS[i].routine == routine) {
      return i + 1;
    }
  }
  return 0;
}
