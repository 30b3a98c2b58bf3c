unspec.txt
asthma.txt
lu_C.txt
diabetes.txt
