@effect 1
@technique T
@pass 0
@vertex
void main() { gl_Position = vec4(0.0); }
@fragment
out vec4 c;
void main() {
    float a[-2147483647 - 3];
    c = vec4(a[7]);
}
@end
