# The listing of a script's tests that the registration above rests on.
orvane_system_tests(list_tests_test.py NAME system_test_listing.{method})
