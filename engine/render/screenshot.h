#pragma once
// Screenshots: the last presented frame written as the next free "Screen%02d.BMP" in the
// working directory, an uncompressed 24-bit bitmap. Existing files are never overwritten.

class t4kRenderer;

class t4kScreenshots {
public:
  // Writes the next screenshot of the renderer's last presented frame. 1 when a file was
  // written (or begun), 0 when no file could be made or there is no frame to read.
  int Take(t4kRenderer& renderer);

  // The number the next screenshot tries first.
  int NextNumber() const { return next_; }

private:
  int next_ = 0;
};

// The program's screenshot of the global render device (the F12 key), numbered from 0
// for the run.
int TakeScreenshot();
