@effect 1
@technique T
@pass 0
@vertex
void main() {}
@fragment
void main() {}
@end