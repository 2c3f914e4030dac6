@effect 1
// comment
@parameter mat4 m
@parameter vec4 v
@parameter sampler2D t
@common
const float k = 1.0;
@technique TA
  @pass 0
@state ZFUNC GREATEREQUAL
@state CULLMODE NONE
@vertex
void main() {}
@geometry
layout(points) in;
@fragment
void main() {}
@pass 1
@state ALPHABLENDENABLE TRUE
@state SRCBLEND ONE
@state DESTBLEND INVSRCALPHA
@state BLENDOP REVSUBTRACT
@vertex
@fragment
@technique TB
@pass 0
@state ZENABLE FALSE
@state ZWRITEENABLE TRUE
@vertex
@fragment
@end
