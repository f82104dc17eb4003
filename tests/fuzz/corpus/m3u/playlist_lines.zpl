Title|Artist|Album|Genre|2016|3:5|/m/a.mp3
Song|Band|https://vk.example/a.mp3
T|A|Al|G|Y|1:0|/m/a|b.mp3
../evil
con.txt
