[playlist]
File1=http://x/a
File2=file:///etc/passwd
File3=av://lavfi:sine
File4=memory://abc
File5=/etc/passwd
NumberOfEntries=5
Version=2
