# Hardening of the window: the order box under a long random mix of input,
# GO runs whose heap requests fail one by one, and a long session of runs.
zelvik_add_test(test_orderBoxFuzz SOURCES test_orderBoxFuzz.cpp formDriver.h boxDriver.h recordingForm.h
  LIBS zelvik_mainunit)
zelvik_add_test(test_goOutOfMemory SOURCES test_goOutOfMemory.cpp formDriver.h boxDriver.h runBlock.h
  LIBS zelvik_mainunit)
zelvik_add_test(test_goSoak SOURCES test_goSoak.cpp formDriver.h runBlock.h processMemory.h
  LIBS zelvik_mainunit)

# The pastes carry the user's decimal separator: once more with a comma.
zelvik_add_test_run(test_orderBoxFuzz_decimalComma test_orderBoxFuzz SEPARATOR ,)
