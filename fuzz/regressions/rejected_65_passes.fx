@effect 1
@technique T
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@pass 1
@vertex
void main() {}
@fragment
void main() {}
@pass 2
@vertex
void main() {}
@fragment
void main() {}
@pass 3
@vertex
void main() {}
@fragment
void main() {}
@pass 4
@vertex
void main() {}
@fragment
void main() {}
@pass 5
@vertex
void main() {}
@fragment
void main() {}
@pass 6
@vertex
void main() {}
@fragment
void main() {}
@pass 7
@vertex
void main() {}
@fragment
void main() {}
@pass 8
@vertex
void main() {}
@fragment
void main() {}
@pass 9
@vertex
void main() {}
@fragment
void main() {}
@pass 10
@vertex
void main() {}
@fragment
void main() {}
@pass 11
@vertex
void main() {}
@fragment
void main() {}
@pass 12
@vertex
void main() {}
@fragment
void main() {}
@pass 13
@vertex
void main() {}
@fragment
void main() {}
@pass 14
@vertex
void main() {}
@fragment
void main() {}
@pass 15
@vertex
void main() {}
@fragment
void main() {}
@pass 16
@vertex
void main() {}
@fragment
void main() {}
@pass 17
@vertex
void main() {}
@fragment
void main() {}
@pass 18
@vertex
void main() {}
@fragment
void main() {}
@pass 19
@vertex
void main() {}
@fragment
void main() {}
@pass 20
@vertex
void main() {}
@fragment
void main() {}
@pass 21
@vertex
void main() {}
@fragment
void main() {}
@pass 22
@vertex
void main() {}
@fragment
void main() {}
@pass 23
@vertex
void main() {}
@fragment
void main() {}
@pass 24
@vertex
void main() {}
@fragment
void main() {}
@pass 25
@vertex
void main() {}
@fragment
void main() {}
@pass 26
@vertex
void main() {}
@fragment
void main() {}
@pass 27
@vertex
void main() {}
@fragment
void main() {}
@pass 28
@vertex
void main() {}
@fragment
void main() {}
@pass 29
@vertex
void main() {}
@fragment
void main() {}
@pass 30
@vertex
void main() {}
@fragment
void main() {}
@pass 31
@vertex
void main() {}
@fragment
void main() {}
@pass 32
@vertex
void main() {}
@fragment
void main() {}
@pass 33
@vertex
void main() {}
@fragment
void main() {}
@pass 34
@vertex
void main() {}
@fragment
void main() {}
@pass 35
@vertex
void main() {}
@fragment
void main() {}
@pass 36
@vertex
void main() {}
@fragment
void main() {}
@pass 37
@vertex
void main() {}
@fragment
void main() {}
@pass 38
@vertex
void main() {}
@fragment
void main() {}
@pass 39
@vertex
void main() {}
@fragment
void main() {}
@pass 40
@vertex
void main() {}
@fragment
void main() {}
@pass 41
@vertex
void main() {}
@fragment
void main() {}
@pass 42
@vertex
void main() {}
@fragment
void main() {}
@pass 43
@vertex
void main() {}
@fragment
void main() {}
@pass 44
@vertex
void main() {}
@fragment
void main() {}
@pass 45
@vertex
void main() {}
@fragment
void main() {}
@pass 46
@vertex
void main() {}
@fragment
void main() {}
@pass 47
@vertex
void main() {}
@fragment
void main() {}
@pass 48
@vertex
void main() {}
@fragment
void main() {}
@pass 49
@vertex
void main() {}
@fragment
void main() {}
@pass 50
@vertex
void main() {}
@fragment
void main() {}
@pass 51
@vertex
void main() {}
@fragment
void main() {}
@pass 52
@vertex
void main() {}
@fragment
void main() {}
@pass 53
@vertex
void main() {}
@fragment
void main() {}
@pass 54
@vertex
void main() {}
@fragment
void main() {}
@pass 55
@vertex
void main() {}
@fragment
void main() {}
@pass 56
@vertex
void main() {}
@fragment
void main() {}
@pass 57
@vertex
void main() {}
@fragment
void main() {}
@pass 58
@vertex
void main() {}
@fragment
void main() {}
@pass 59
@vertex
void main() {}
@fragment
void main() {}
@pass 60
@vertex
void main() {}
@fragment
void main() {}
@pass 61
@vertex
void main() {}
@fragment
void main() {}
@pass 62
@vertex
void main() {}
@fragment
void main() {}
@pass 63
@vertex
void main() {}
@fragment
void main() {}
@pass 64
@vertex
void main() {}
@fragment
void main() {}
@end
