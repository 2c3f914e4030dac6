@effect 1
@technique T
@pass 0
@state ZFUNC CCW
@vertex
@fragment
@end
