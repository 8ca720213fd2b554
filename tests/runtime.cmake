# The run-time library's number text conversions.
zelvik_add_test(test_numberFormat SOURCES test_numberFormat.cpp LIBS zelvik_runtime)
zelvik_add_test(test_intConvert SOURCES test_intConvert.cpp LIBS zelvik_runtime)
zelvik_add_test(test_floatText SOURCES test_floatText.cpp LIBS zelvik_runtime)
