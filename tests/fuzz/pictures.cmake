# Fuzz targets of the pictures in platform/gfx: the decoders and the metafile player.
# Seed them with tests/data/pictures (prefix a format byte for fuzz_picture_decoders: 0 BMP,
# 1 JPEG, 2 PNG, 3 GIF).
ov_add_fuzzer(fuzz_picture_decoders SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_picture_decoders.cpp DEPS ov_platform_gfx)
ov_add_fuzzer(fuzz_metafile_player SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_metafile_player.cpp DEPS ov_platform_gfx)
