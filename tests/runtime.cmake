# The run-time library's number text conversions. The number format test
# changes the user's decimal separator itself (testLocale::CommaLocale),
# which on Windows is the user's setting, not the process's.
zelvik_add_test(test_numberFormat SOURCES test_numberFormat.cpp LIBS zelvik_runtime OWN_USER_SETTINGS)
zelvik_add_test(test_intParse SOURCES test_intParse.cpp LIBS zelvik_runtime)
zelvik_add_test(test_floatParse SOURCES test_floatParse.cpp LIBS zelvik_runtime OWN_USER_SETTINGS)
