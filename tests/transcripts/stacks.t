### argument_stack_overflow_is_fatal
<<< input
(setq l nil)
(don 5000 (setq l (cons 1 l)))
(length l)
(apply 'list l)
(print 'never)
>>> merged
=> nil
=> nil
=> 5000
=> FATAL ERROR: argument stack overflow
>>> status 1

### variable_stack_overflow_is_fatal
<<< input
(setq vars nil)
(don 1100 (setq vars (cons 'a vars)))
(eval (list 'prog vars))
(print 'never)
>>> merged
=> nil
=> nil
=> FATAL ERROR: variable stack overflow
>>> status 1

### catch_stack_overflow_from_nested_break_levels_is_fatal
<<< input
(car 1)
(car 2)
(car 3)
(car 4)
(car 5)
(car 6)
(car 7)
(car 8)
(car 9)
(car 10)
(car 11)
(car 12)
(car 13)
(car 14)
(car 15)
(car 16)
(car 17)
(car 18)
(car 19)
(car 20)
(car 21)
(car 22)
(car 23)
(car 24)
(car 25)
(car 26)
(car 27)
(car 28)
(car 29)
(car 30)
(car 31)
(car 32)
(car 33)
(car 34)
(car 35)
(car 36)
(car 37)
(car 38)
(car 39)
(car 40)
(car 41)
(car 42)
(car 43)
(car 44)
(car 45)
(car 46)
(car 47)
(car 48)
(car 49)
(car 50)
(car 51)
(car 52)
(car 53)
(car 54)
(car 55)
(car 56)
(car 57)
(car 58)
(car 59)
(car 60)
(car 61)
(car 62)
(car 63)
(car 64)
(car 65)
(car 66)
(car 67)
(car 68)
(car 69)
(car 70)
(car 71)
(car 72)
(car 73)
(car 74)
(car 75)
(car 76)
(car 77)
(car 78)
(car 79)
(car 80)
(car 81)
(car 82)
(car 83)
(car 84)
(car 85)
(car 86)
(car 87)
(car 88)
(car 89)
(car 90)
(car 91)
(car 92)
(car 93)
(car 94)
(car 95)
(car 96)
(car 97)
(car 98)
(car 99)
(car 100)
(car 101)
(car 102)
(car 103)
(car 104)
(car 105)
(car 106)
(car 107)
(car 108)
(car 109)
(car 110)
(car 111)
(car 112)
(car 113)
(car 114)
(car 115)
(car 116)
(car 117)
(car 118)
(car 119)
(car 120)
(car 121)
(car 122)
(car 123)
(car 124)
(car 125)
(car 126)
(car 127)
(car 128)
(car 129)
(car 130)
(car 131)
(car 132)
(car 133)
(car 134)
(car 135)
(car 136)
(car 137)
(car 138)
(car 139)
(car 140)
(car 141)
(car 142)
(car 143)
(car 144)
(car 145)
(car 146)
(car 147)
(car 148)
(car 149)
(car 150)
(car 151)
(car 152)
(car 153)
(car 154)
(car 155)
(car 156)
(car 157)
(car 158)
(car 159)
(car 160)
(car 161)
(car 162)
(car 163)
(car 164)
(car 165)
(car 166)
(car 167)
(car 168)
(car 169)
(car 170)
(car 171)
(car 172)
(car 173)
(car 174)
(car 175)
(car 176)
(car 177)
(car 178)
(car 179)
(car 180)
(car 181)
(car 182)
(car 183)
(car 184)
(car 185)
(car 186)
(car 187)
(car 188)
(car 189)
(car 190)
(car 191)
(car 192)
(car 193)
(car 194)
(car 195)
(car 196)
(car 197)
(car 198)
(car 199)
(car 200)
(car 201)
(car 202)
(car 203)
(car 204)
(car 205)
(car 206)
(car 207)
(car 208)
(car 209)
(car 210)
(car 211)
(car 212)
(car 213)
(car 214)
(car 215)
(car 216)
(car 217)
(car 218)
(car 219)
(car 220)
(car 221)
(car 222)
(car 223)
(car 224)
(car 225)
(car 226)
(car 227)
(car 228)
(car 229)
(car 230)
(car 231)
(car 232)
(car 233)
(car 234)
(car 235)
(car 236)
(car 237)
(car 238)
(car 239)
(car 240)
(car 241)
(car 242)
(car 243)
(car 244)
(car 245)
(car 246)
(car 247)
(car 248)
(car 249)
(car 250)
(car 251)
(car 252)
(car 253)
(car 254)
(car 255)
(car 256)
(car 257)
(car 258)
(car 259)
(car 260)
(car 261)
(car 262)
(car 263)
(car 264)
(car 265)
(car 266)
(car 267)
(car 268)
(car 269)
(car 270)
(car 271)
(car 272)
(car 273)
(car 274)
(car 275)
(car 276)
(car 277)
(car 278)
(car 279)
(car 280)
(car 281)
(car 282)
(car 283)
(car 284)
(car 285)
(car 286)
(car 287)
(car 288)
(car 289)
(car 290)
(car 291)
(car 292)
(car 293)
(car 294)
(car 295)
(car 296)
(car 297)
(car 298)
(car 299)
(car 300)
>>> merged
=> ERROR, car: list expected: 1
=1=> ERROR, car: list expected: 2
=2=> ERROR, car: list expected: 3
=3=> ERROR, car: list expected: 4
=4=> ERROR, car: list expected: 5
=5=> ERROR, car: list expected: 6
=6=> ERROR, car: list expected: 7
=7=> ERROR, car: list expected: 8
=8=> ERROR, car: list expected: 9
=9=> ERROR, car: list expected: 10
=10=> ERROR, car: list expected: 11
=11=> ERROR, car: list expected: 12
=12=> ERROR, car: list expected: 13
=13=> ERROR, car: list expected: 14
=14=> ERROR, car: list expected: 15
=15=> ERROR, car: list expected: 16
=16=> ERROR, car: list expected: 17
=17=> ERROR, car: list expected: 18
=18=> ERROR, car: list expected: 19
=19=> ERROR, car: list expected: 20
=20=> ERROR, car: list expected: 21
=21=> ERROR, car: list expected: 22
=22=> ERROR, car: list expected: 23
=23=> ERROR, car: list expected: 24
=24=> ERROR, car: list expected: 25
=25=> ERROR, car: list expected: 26
=26=> ERROR, car: list expected: 27
=27=> ERROR, car: list expected: 28
=28=> ERROR, car: list expected: 29
=29=> ERROR, car: list expected: 30
=30=> ERROR, car: list expected: 31
=31=> ERROR, car: list expected: 32
=32=> ERROR, car: list expected: 33
=33=> ERROR, car: list expected: 34
=34=> ERROR, car: list expected: 35
=35=> ERROR, car: list expected: 36
=36=> ERROR, car: list expected: 37
ERROR, eval: eval depth over 100
=37=> =38=> ERROR, car: list expected: 38
=39=> ERROR, car: list expected: 39
=40=> ERROR, car: list expected: 40
ERROR, eval: eval depth over 100
=41=> =42=> ERROR, car: list expected: 41
=43=> ERROR, car: list expected: 42
=44=> ERROR, car: list expected: 43
ERROR, eval: eval depth over 100
=45=> =46=> ERROR, car: list expected: 44
=47=> ERROR, car: list expected: 45
=48=> ERROR, car: list expected: 46
ERROR, eval: eval depth over 100
=49=> =50=> ERROR, car: list expected: 47
=51=> ERROR, car: list expected: 48
=52=> ERROR, car: list expected: 49
ERROR, eval: eval depth over 100
=53=> =54=> ERROR, car: list expected: 50
=55=> ERROR, car: list expected: 51
=56=> ERROR, car: list expected: 52
ERROR, eval: eval depth over 100
=57=> =58=> ERROR, car: list expected: 53
=59=> ERROR, car: list expected: 54
=60=> ERROR, car: list expected: 55
ERROR, eval: eval depth over 100
=61=> =62=> ERROR, car: list expected: 56
=63=> ERROR, car: list expected: 57
=64=> ERROR, car: list expected: 58
ERROR, eval: eval depth over 100
=65=> =66=> ERROR, car: list expected: 59
=67=> ERROR, car: list expected: 60
=68=> ERROR, car: list expected: 61
ERROR, eval: eval depth over 100
=69=> =70=> ERROR, car: list expected: 62
=71=> ERROR, car: list expected: 63
=72=> ERROR, car: list expected: 64
ERROR, eval: eval depth over 100
=73=> =74=> ERROR, car: list expected: 65
=75=> ERROR, car: list expected: 66
=76=> ERROR, car: list expected: 67
ERROR, eval: eval depth over 100
=77=> =78=> ERROR, car: list expected: 68
=79=> ERROR, car: list expected: 69
=80=> ERROR, car: list expected: 70
ERROR, eval: eval depth over 100
=81=> =82=> ERROR, car: list expected: 71
=83=> ERROR, car: list expected: 72
=84=> ERROR, car: list expected: 73
ERROR, eval: eval depth over 100
=85=> =86=> ERROR, car: list expected: 74
=87=> ERROR, car: list expected: 75
=88=> ERROR, car: list expected: 76
ERROR, eval: eval depth over 100
=89=> =90=> ERROR, car: list expected: 77
=91=> ERROR, car: list expected: 78
=92=> ERROR, car: list expected: 79
ERROR, eval: eval depth over 100
=93=> =94=> ERROR, car: list expected: 80
=95=> ERROR, car: list expected: 81
=96=> ERROR, car: list expected: 82
ERROR, eval: eval depth over 100
=97=> =98=> ERROR, car: list expected: 83
=99=> ERROR, car: list expected: 84
=100=> ERROR, car: list expected: 85
ERROR, eval: eval depth over 100
=101=> =102=> ERROR, car: list expected: 86
=103=> ERROR, car: list expected: 87
=104=> ERROR, car: list expected: 88
ERROR, eval: eval depth over 100
=105=> =106=> ERROR, car: list expected: 89
=107=> ERROR, car: list expected: 90
=108=> ERROR, car: list expected: 91
ERROR, eval: eval depth over 100
=109=> =110=> ERROR, car: list expected: 92
=111=> ERROR, car: list expected: 93
=112=> ERROR, car: list expected: 94
ERROR, eval: eval depth over 100
=113=> =114=> ERROR, car: list expected: 95
=115=> ERROR, car: list expected: 96
=116=> ERROR, car: list expected: 97
ERROR, eval: eval depth over 100
=117=> =118=> ERROR, car: list expected: 98
=119=> ERROR, car: list expected: 99
=120=> ERROR, car: list expected: 100
ERROR, eval: eval depth over 100
=121=> =122=> ERROR, car: list expected: 101
=123=> ERROR, car: list expected: 102
=124=> ERROR, car: list expected: 103
ERROR, eval: eval depth over 100
=125=> =126=> ERROR, car: list expected: 104
=127=> ERROR, car: list expected: 105
=128=> ERROR, car: list expected: 106
ERROR, eval: eval depth over 100
=129=> =130=> ERROR, car: list expected: 107
=131=> ERROR, car: list expected: 108
=132=> ERROR, car: list expected: 109
ERROR, eval: eval depth over 100
=133=> =134=> ERROR, car: list expected: 110
=135=> ERROR, car: list expected: 111
=136=> ERROR, car: list expected: 112
ERROR, eval: eval depth over 100
=137=> =138=> ERROR, car: list expected: 113
=139=> ERROR, car: list expected: 114
=140=> ERROR, car: list expected: 115
ERROR, eval: eval depth over 100
=141=> =142=> ERROR, car: list expected: 116
=143=> ERROR, car: list expected: 117
=144=> ERROR, car: list expected: 118
ERROR, eval: eval depth over 100
=145=> =146=> ERROR, car: list expected: 119
=147=> ERROR, car: list expected: 120
=148=> ERROR, car: list expected: 121
ERROR, eval: eval depth over 100
=149=> =150=> ERROR, car: list expected: 122
=151=> ERROR, car: list expected: 123
=152=> ERROR, car: list expected: 124
ERROR, eval: eval depth over 100
=153=> =154=> ERROR, car: list expected: 125
=155=> ERROR, car: list expected: 126
=156=> ERROR, car: list expected: 127
ERROR, eval: eval depth over 100
=157=> =158=> ERROR, car: list expected: 128
=159=> ERROR, car: list expected: 129
=160=> ERROR, car: list expected: 130
ERROR, eval: eval depth over 100
=161=> =162=> ERROR, car: list expected: 131
=163=> ERROR, car: list expected: 132
=164=> ERROR, car: list expected: 133
ERROR, eval: eval depth over 100
=165=> =166=> ERROR, car: list expected: 134
=167=> ERROR, car: list expected: 135
=168=> ERROR, car: list expected: 136
ERROR, eval: eval depth over 100
=169=> =170=> ERROR, car: list expected: 137
=171=> ERROR, car: list expected: 138
=172=> ERROR, car: list expected: 139
ERROR, eval: eval depth over 100
=173=> =174=> ERROR, car: list expected: 140
=175=> ERROR, car: list expected: 141
=176=> ERROR, car: list expected: 142
ERROR, eval: eval depth over 100
=177=> =178=> ERROR, car: list expected: 143
=179=> ERROR, car: list expected: 144
=180=> ERROR, car: list expected: 145
ERROR, eval: eval depth over 100
=181=> =182=> ERROR, car: list expected: 146
=183=> ERROR, car: list expected: 147
=184=> ERROR, car: list expected: 148
ERROR, eval: eval depth over 100
=185=> =186=> ERROR, car: list expected: 149
=187=> ERROR, car: list expected: 150
=188=> ERROR, car: list expected: 151
ERROR, eval: eval depth over 100
=189=> =190=> ERROR, car: list expected: 152
=191=> ERROR, car: list expected: 153
=192=> ERROR, car: list expected: 154
ERROR, eval: eval depth over 100
=193=> =194=> ERROR, car: list expected: 155
=195=> ERROR, car: list expected: 156
=196=> ERROR, car: list expected: 157
ERROR, eval: eval depth over 100
=197=> =198=> ERROR, car: list expected: 158
=199=> ERROR, car: list expected: 159
=200=> ERROR, car: list expected: 160
ERROR, eval: eval depth over 100
=201=> =202=> ERROR, car: list expected: 161
=203=> ERROR, car: list expected: 162
=204=> ERROR, car: list expected: 163
ERROR, eval: eval depth over 100
=205=> =206=> ERROR, car: list expected: 164
=207=> ERROR, car: list expected: 165
=208=> ERROR, car: list expected: 166
ERROR, eval: eval depth over 100
=209=> =210=> ERROR, car: list expected: 167
=211=> ERROR, car: list expected: 168
=212=> ERROR, car: list expected: 169
ERROR, eval: eval depth over 100
=213=> =214=> ERROR, car: list expected: 170
=215=> ERROR, car: list expected: 171
=216=> ERROR, car: list expected: 172
ERROR, eval: eval depth over 100
=217=> =218=> ERROR, car: list expected: 173
=219=> ERROR, car: list expected: 174
=220=> ERROR, car: list expected: 175
ERROR, eval: eval depth over 100
=221=> =222=> ERROR, car: list expected: 176
=223=> ERROR, car: list expected: 177
=224=> ERROR, car: list expected: 178
ERROR, eval: eval depth over 100
=225=> =226=> ERROR, car: list expected: 179
=227=> ERROR, car: list expected: 180
=228=> ERROR, car: list expected: 181
ERROR, eval: eval depth over 100
=229=> =230=> ERROR, car: list expected: 182
=231=> ERROR, car: list expected: 183
=232=> ERROR, car: list expected: 184
ERROR, eval: eval depth over 100
=233=> =234=> ERROR, car: list expected: 185
=235=> ERROR, car: list expected: 186
=236=> ERROR, car: list expected: 187
ERROR, eval: eval depth over 100
=237=> =238=> ERROR, car: list expected: 188
=239=> ERROR, car: list expected: 189
=240=> ERROR, car: list expected: 190
ERROR, eval: eval depth over 100
=241=> =242=> ERROR, car: list expected: 191
=243=> ERROR, car: list expected: 192
=244=> ERROR, car: list expected: 193
ERROR, eval: eval depth over 100
=245=> =246=> ERROR, car: list expected: 194
=247=> ERROR, car: list expected: 195
=248=> ERROR, car: list expected: 196
ERROR, eval: eval depth over 100
=249=> =250=> ERROR, car: list expected: 197
=251=> ERROR, car: list expected: 198
=252=> ERROR, car: list expected: 199
ERROR, eval: eval depth over 100
=253=> =254=> ERROR, car: list expected: 200
=255=> ERROR, car: list expected: 201
=256=> FATAL ERROR: catch stack overflow
>>> status 1

