#pragma once

// The atmospheric absorption of ISO 9613-1 for single values, in single
// precision: distances in metres, temperatures in degrees Celsius, humidities in
// percent.

// The loss in dB over the distance at the frequency.
float AirLossDb(float distance, float temperature, float humidity, float frequency);
// The frequency at which a simplified absorption (classical and oxygen terms)
// reaches the loss over the distance.
float AirLossFrequency(float distance, float temperature, float humidity, float lossDb);
float AirLoss3dBFrequency(float distance, float temperature, float humidity);
// The gain in dB and the corner frequency of the air-loss compensation for a
// listener at distance P with strength S and the near, middle and far distances.
void AirLossCompensation(double& gainDb, double& frequency, double listener, double strength, double nearDistance,
    double middleDistance, double farDistance, double temperature, double humidity);
