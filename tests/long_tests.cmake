# Read by ctest after the window tests are listed. The longest window test starts first, beside
# the logic programs, so its time overlaps the rest of the suite instead of following it.
set_tests_properties(PageStateTest.LargePagesOpen PROPERTIES COST 2000)
