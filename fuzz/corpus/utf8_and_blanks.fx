@effect 1
@technique T
@pass 0
@vertex
// café € 💡
	void main() {}
@fragment
void main() {}
@end

  
