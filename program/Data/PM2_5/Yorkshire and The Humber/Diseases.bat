unspec.txt
chd.txt
stroke.txt
lu_C.txt
diabetes.txt
asthma.txt
copd.txt
