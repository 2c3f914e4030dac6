@effect 1
@technique T
@state ZFUNC LESS
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@end
