#pragma once
// CD music: the game plays one numbered track at a time, as it did from the audio tracks
// of its CD, repeating it until it is stopped (a race outlasts most tracks): track 2 in the front end, a track from 3 to 6 in a race.
// Track n is the Ogg Vorbis file "Data\Music\Track%02d.ogg" (n taken modulo 256), read
// through the file layer, so it may come from disk or from the archive. The music device
// opens with the first track and stays open between tracks; any failure closes it. No
// volume control; failures are quiet and the game goes on without music.
// The music is fed by a worker of its own: no frame loop has to call anything.

// Starts track in place of whatever plays; 1 on success, 0 when there is no sound device
// or the track's file is missing or not a playable Ogg Vorbis file (the device is then
// closed and nothing plays).
int CdPlayTrack(int track);

// Stops the music; 1 when a device was open (it stays open), 0 when none was.
int CdStop();

// 1 while the music device is open (from a successful CdPlayTrack to a failure).
int CdIsOpen();

// 1 while a track is playing: started and not stopped.
int CdIsPlaying();

// Frames per second of the track playing; 0 while none plays.
int CdPlayingRate();
