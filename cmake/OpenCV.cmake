# Debian's split OpenCV packages ship neither a CMake package nor a pkg-config
# file, so the few modules we use are found by hand.
find_path(OPENCV_INCLUDE_DIR opencv2/objdetect.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(snapkeel_opencv INTERFACE)
target_include_directories(snapkeel_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
foreach(module objdetect imgproc imgcodecs core)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
  target_link_libraries(snapkeel_opencv INTERFACE ${OPENCV_${module}_LIBRARY})
endforeach()
