@effect 1
@parameter vec4 p0
@technique T0
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T1
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T2
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T3
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T4
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T5
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T6
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T7
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T8
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T9
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T10
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T11
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T12
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T13
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T14
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T15
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T16
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T17
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T18
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T19
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T20
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T21
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T22
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T23
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T24
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T25
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T26
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T27
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T28
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T29
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T30
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T31
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T32
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T33
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T34
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T35
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T36
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T37
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T38
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T39
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T40
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T41
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T42
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T43
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T44
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T45
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T46
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T47
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T48
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T49
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T50
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T51
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T52
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T53
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T54
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T55
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T56
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T57
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T58
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T59
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T60
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T61
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T62
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T63
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@technique T64
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@end
