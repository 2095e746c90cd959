# The checked build of the core library: AddressSanitizer and
# UndefinedBehaviorSanitizer (with float-to-integer overflow, which UBSan leaves
# out by default), every finding fatal. Debug, so Qt's own assertions in its
# headers stay on; -O1 keeps the run fast enough for every CI run.
set(SNAPKEEL_SANITIZE_FLAGS
  -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
add_compile_options(${SNAPKEEL_SANITIZE_FLAGS} -O1 -g)
add_link_options(${SNAPKEEL_SANITIZE_FLAGS})
# The standard library's own bounds and precondition checks.
add_compile_definitions(_GLIBCXX_ASSERTIONS)
