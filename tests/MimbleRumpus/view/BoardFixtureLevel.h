#pragma once

// A small level in the level file format for the tests that draw a board
// with the game's own base theme: every edge type a board shows, a filled
// cell, the three floor tiles, a pair of warp holes and a player spawner.
namespace boardfixture {

inline const char* levelXml()
{
    return R"(<level name='Board picture'>
  <maze gridSize='6,4' cellSize='40' gridOffset='6,6'>
    <floor cell='1,0' tile='1'/>
    <floor cell='2,0' tile='1'/>
    <floor cell='4,2' tile='2'/>
    <floor cell='5,2' tile='2'/>
    <edge dir='v' edgeIndex='0,0' edgeType='0'/>
    <edge dir='v' edgeIndex='0,1' edgeType='0'/>
    <edge dir='h' edgeIndex='1,0' edgeType='0'/>
    <edge dir='h' edgeIndex='2,0' edgeType='0'/>
    <edge dir='v' edgeIndex='2,1' edgeType='2'/>
    <edge dir='h' edgeIndex='3,1' edgeType='3'/>
    <edge dir='v' edgeIndex='3,0' edgeType='0'/>
    <edge dir='v' edgeIndex='4,0' edgeType='0'/>
    <edge dir='h' edgeIndex='4,0' edgeType='0'/>
    <edge dir='h' edgeIndex='0,2' edgeType='5'/>
    <edge dir='v' edgeIndex='1,3' edgeType='4'/>
    <edge dir='h' edgeIndex='5,1' edgeType='0'/>
  </maze>
  <objectList>
    <playerSpawner cellLoc='0,3'/>
    <warpHole cellLoc='2,2' id='1' emergeDir='2'/>
    <warpHole cellLoc='5,0' id='1' emergeDir='3'/>
  </objectList>
</level>)";
}

} // namespace boardfixture
