<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="bricks-tiles" tilewidth="8" tileheight="8" tilecount="256" columns="16">
 <image source="bricks-tiles.png" width="128" height="128"/>
</tileset>
