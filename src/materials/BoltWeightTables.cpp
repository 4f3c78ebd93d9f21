// Bolt weight tables: pounds per 100 bolts at each tabulated length (sixteenths of an inch),
// and per 100 bolts for each inch beyond the last length.
#include "materials/BoltWeightTables.h"

namespace twk {

// clang-format off

// 1/4 in (code 4): 1 to 8 in by 1/4 in.
constexpr double kGeneralBoltWeightsPer100Dia4[] = {
    2.78, 3.11, 3.45, 3.79, 4.13, 4.46, 4.8, 5.14, 5.47, 5.81, 6.15, 6.49, 6.82, 7.16, 7.5, 7.83, 8.17,
    8.51, 8.84, 9.18, 9.52, 9.77, 10.11, 10.5, 10.8, 11.1, 11.4, 11.8, 12.1,
};

// 3/8 in (code 6): 1 to 8 in by 1/4 in, then to 12 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia6[] = {
    7.21, 7.81, 8.57, 9.33, 10.09, 10.85, 11.6, 12.4, 13.1, 13.9, 14.6, 15.4, 16.2, 16.9, 17.7, 18.4, 19.2,
    20.0, 20.7, 21.5, 22.2, 22.8, 23.6, 24.4, 25.1, 25.9, 26.6, 27.4, 28.1, 29.7, 31.2, 32.7, 34.2, 35.7,
    37.3, 38.8, 40.3,
};

// 1/2 in (code 8): 1 to 8 in by 1/4 in, then to 16 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia8[] = {
    18.5, 19.5, 20.6, 22.0, 23.3, 24.6, 26.0, 27.3, 28.7, 30.0, 31.4, 32.7, 34.1, 35.4, 36.8, 38.1, 39.4,
    40.8, 42.1, 43.5, 44.8, 45.9, 47.3, 48.6, 49.9, 51.3, 52.6, 54.0, 55.3, 58.0, 60.7, 63.4, 66.1, 68.8,
    71.5, 74.2, 76.8, 79.5, 82.2, 84.9, 87.6, 90.3, 93.0, 95.7, 98.4,
};

// 5/8 in (code 10): 1 to 8 in by 1/4 in, then to 16 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia10[] = {
    32.6, 34.3, 36.1, 37.8, 39.9, 42.0, 44.1, 46.2, 48.3, 50.4, 52.5, 54.6, 56.7, 58.8, 60.8, 62.9, 65.0,
    67.1, 69.2, 71.3, 73.4, 75.2, 77.2, 79.3, 81.4, 83.5, 85.6, 87.7, 89.8, 94.0, 98.2, 102.4, 106.6, 110.5,
    114.5, 118.5, 123.5, 127.5, 131.5, 135.5, 139.5, 143.5, 148.5, 152.5, 156.5,
};

// 3/4 in (code 12): 1 to 8 in by 1/4 in, then to 16 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia12[] = {
    51.0, 53.6, 56.1, 58.6, 61.2, 64.2, 67.2, 70.3, 73.3, 76.3, 79.3, 82.3, 85.4, 88.4, 91.4, 94.4, 97.4,
    100.5, 103.5, 106.5, 109.5, 112.1, 115.1, 118.1, 121.1, 124.1, 127.1, 130.1, 133.1, 139.1, 145.1, 151.1,
    157.1, 163.1, 169.1, 175.1, 182.1, 188.1, 194.1, 200.1, 206.1, 212.1, 218.1, 224.1, 230.1,
};

// 7/8 in (code 14): 1 1/2 to 8 in by 1/4 in, then to 16 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia14[] = {
    84.3, 87.8, 91.4, 94.9, 99.0, 103.1, 107.2, 111.4, 115.5, 120.0, 124.0, 128.0, 132.0, 136.0, 140.0,
    144.0, 148.0, 153.0, 157.0, 160.0, 164.0, 168.0, 173.0, 177.0, 181.0, 185.0, 189.0, 197.0, 206.0, 214.0,
    222.0, 230.0, 238.0, 247.0, 255.0, 263.0, 271.0, 280.0, 288.0, 296.0, 304.0, 313.0, 321.0,
};

// 1 in (code 16): 1 1/2 to 8 in by 1/4 in, then to 16 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia16[] = {
    116.2, 120.8, 125.1, 130.1, 135.1, 140.1, 145.1, 150.1, 156.1, 161.1, 166.1, 172.1, 177.1, 183.1, 188.1,
    193.1, 199.1, 204.1, 209.1, 214.1, 219.1, 225.1, 230.1, 235.1, 241.1, 246.1, 252.1, 262.1, 273.1, 284.1,
    295.1, 305.1, 316.1, 327.1, 337.1, 348.1, 359.1, 370.1, 380.1, 391.1, 402.1, 413.1, 423.1,
};

// 1 1/8 in (code 18): 2 to 8 in by 1/4 in, then to 16 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia18[] = {
    168.1, 174.1, 180.1, 186.1, 193.1, 199.1, 206.1, 213.1, 220.1, 227.1, 233.1, 240.1, 247.1, 254.1, 261.1,
    267.1, 274.1, 280.1, 287.1, 294.1, 300.1, 307.1, 314.1, 321.1, 328.1, 341.1, 355.1, 368.1, 382.1, 396.1,
    409.1, 423.1, 436.1, 450.1, 464.1, 477.1, 491.1, 504.1, 518.1, 532.1, 545.1,
};

// 1 1/4 in (code 20): 2 1/2 to 8 in by 1/4 in, then to 16 in by 1/2 in.
constexpr double kGeneralBoltWeightsPer100Dia20[] = {
    236.5, 243.5, 251.5, 259.5, 267.5, 276.5, 284.5, 292.5, 301.5, 309.5, 318.5, 326.5, 334.5, 343.5, 351.5,
    359.5, 367.5, 375.5, 384.5, 392.5, 401.5, 409.5, 417.5, 434.5, 451.5, 468.5, 484.5, 501.5, 518.5, 535.5,
    552.5, 568.5, 586.5, 602.5, 619.5, 635.5, 652.5, 669.5, 686.5,
};

constexpr BoltWeightTable kGeneralBoltWeightTablesData[] = {
    {4, 16, 128, 128, 1.3, kGeneralBoltWeightsPer100Dia4},
    {6, 16, 128, 192, 3.0, kGeneralBoltWeightsPer100Dia6},
    {8, 16, 128, 256, 5.4, kGeneralBoltWeightsPer100Dia8},
    {10, 16, 128, 256, 8.4, kGeneralBoltWeightsPer100Dia10},
    {12, 16, 128, 256, 12.1, kGeneralBoltWeightsPer100Dia12},
    {14, 24, 128, 256, 16.5, kGeneralBoltWeightsPer100Dia14},
    {16, 24, 128, 256, 21.4, kGeneralBoltWeightsPer100Dia16},
    {18, 32, 128, 256, 27.2, kGeneralBoltWeightsPer100Dia18},
    {20, 40, 128, 256, 33.6, kGeneralBoltWeightsPer100Dia20},
};
const std::span<const BoltWeightTable> kGeneralBoltWeightTables{kGeneralBoltWeightTablesData};

// 1/2 in (code 8): 1 to 6 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia8[] = {
    18.6, 19.9, 21.3, 22.6, 24.0, 25.4, 26.8, 28.2, 29.5, 30.9, 32.3, 33.7, 35.1, 36.4, 37.8, 39.2, 40.6,
    42.0, 43.3, 44.7, 46.1,
};

// 5/8 in (code 10): 1 to 8 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia10[] = {
    33.0, 34.7, 36.7, 38.9, 41.0, 43.4, 45.3, 47.5, 49.7, 51.8, 54.0, 56.1, 58.3, 60.5, 62.6, 64.8, 66.9,
    69.1, 71.3, 73.4, 75.5, 77.7, 79.9, 82.1, 84.2, 86.4, 88.5, 90.7, 92.8,
};

// 3/4 in (code 12): 1 to 8 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia12[] = {
    51.8, 54.4, 57.0, 60.1, 63.2, 66.4, 69.5, 72.6, 75.7, 78.8, 81.9, 85.0, 88.1, 91.2, 94.3, 97.5, 100.6,
    103.7, 106.8, 109.8, 112.8, 115.8, 118.8, 122.8, 125.8, 128.8, 131.8, 134.8, 137.8,
};

// 7/8 in (code 14): 1 1/4 to 8 1/2 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia14[] = {
    81.4, 85.0, 88.9, 93.1, 97.3, 101.6, 105.8, 110.0, 114.0, 118.0, 123.0, 127.0, 131.0, 135.0, 140.0,
    144.0, 148.0, 153.0, 157.0, 161.0, 165.0, 170.0, 174.0, 178.0, 182.0, 186.0, 190.0, 194.0, 199.0, 203.0,
};

// 1 in (code 16): 1 1/4 to 8 1/2 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia16[] = {
    113.4, 118.4, 123.4, 128.4, 133.4, 139.4, 144.4, 150.4, 155.4, 160.4, 166.4, 171.4, 177.4, 182.4, 188.4,
    193.4, 199.4, 205.4, 210.4, 216.4, 221.4, 227.4, 232.4, 238.4, 243.4, 249.4, 255.4, 260.4, 266.4, 271.4,
};

// 1 1/8 in (code 18): 1 1/2 to 8 1/2 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia18[] = {
    159.3, 165.3, 171.3, 178.3, 185.3, 192.3, 199.3, 206.3, 213.3, 220.3, 227.3, 234.3, 241.3, 248.3, 255.3,
    262.3, 269.3, 276.3, 283.3, 290.3, 297.3, 304.3, 311.3, 318.3, 325.3, 332.3, 339.3, 346.3, 353.3,
};

// 1 1/4 in (code 20): 1 1/2 to 9 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia20[] = {
    210.8, 218.8, 225.8, 233.8, 242.8, 250.8, 259.8, 268.8, 276.8, 285.8, 293.8, 302.8, 311.8, 319.8, 328.8,
    337.8, 345.8, 354.8, 362.8, 371.8, 380.8, 388.8, 397.8, 405.8, 414.8, 423.8, 431.8, 440.8, 448.8, 457.8,
    466.8,
};

// 1 3/8 in (code 22): 1 3/4 to 9 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia22[] = {
    277.8, 286.8, 295.8, 306.8, 316.8, 326.8, 337.8, 348.8, 358.8, 369.8, 379.8, 390.8, 400.8, 411.8, 421.8,
    432.8, 442.8, 453.8, 463.8, 474.8, 484.8, 495.8, 505.8, 516.8, 526.8, 537.8, 547.8, 558.8, 568.8, 579.8,
};

// 1 1/2 in (code 24): 1 3/4 to 9 in by 1/4 in.
constexpr double kStructuralBoltWeightsPer100Dia24[] = {
    353.0, 364.0, 375.0, 386.0, 399.0, 411.0, 423.0, 436.0, 448.0, 461.0, 473.0, 485.0, 498.0, 510.0, 523.0,
    535.0, 547.0, 560.0, 572.0, 585.0, 597.0, 609.0, 622.0, 634.0, 646.0, 659.0, 671.0, 684.0, 696.0, 709.0,
};

constexpr BoltWeightTable kStructuralBoltWeightTablesData[] = {
    {8, 16, 96, 96, 5.5, kStructuralBoltWeightsPer100Dia8},
    {10, 16, 128, 128, 8.6, kStructuralBoltWeightsPer100Dia10},
    {12, 16, 128, 128, 12.4, kStructuralBoltWeightsPer100Dia12},
    {14, 20, 136, 136, 16.9, kStructuralBoltWeightsPer100Dia14},
    {16, 20, 136, 136, 22.1, kStructuralBoltWeightsPer100Dia16},
    {18, 24, 136, 136, 28.0, kStructuralBoltWeightsPer100Dia18},
    {20, 24, 144, 144, 34.4, kStructuralBoltWeightsPer100Dia20},
    {22, 28, 144, 144, 42.5, kStructuralBoltWeightsPer100Dia22},
    {24, 28, 144, 144, 49.7, kStructuralBoltWeightsPer100Dia24},
};
const std::span<const BoltWeightTable> kStructuralBoltWeightTables{kStructuralBoltWeightTablesData};

// clang-format on

} // namespace twk
