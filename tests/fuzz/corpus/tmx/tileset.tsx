<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="t" tilewidth="8" tileheight="8" tilecount="256" columns="16">
 <image source="t.png" width="128" height="128"/>
</tileset>
