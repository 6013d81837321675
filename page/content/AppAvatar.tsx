import type { CSSProperties } from 'react';
import type { Application } from '../client/types';
import { joinClasses } from '../ui';
import { avatarHue, avatarInitials } from './avatar';
import { iconImages } from './imageCache';
import { useCachedImage } from './useCachedImage';

export interface AppAvatarProps {
  application?: Application | null;
  fallbackId: number;
  size?: number;
  /** Style variables that size the box instead of `size` (the toast card's tokens). */
  sizeVar?: string;
  radiusVar?: string;
  className?: string;
}

/** The application's icon, or its initials on a colour of its own while there is none. */
export function AppAvatar({
  application,
  fallbackId,
  size = 40,
  sizeVar,
  radiusVar,
  className,
}: AppAvatarProps) {
  const icon = useCachedImage(iconImages, application?.image);
  const side = sizeVar ? `var(${sizeVar})` : `${size}px`;
  const box: CSSProperties = {
    width: side,
    height: side,
    borderRadius: radiusVar ? `var(${radiusVar})` : `${Math.round(size * 0.22)}px`,
  };
  const name = application?.name ?? `app #${fallbackId}`;

  if (icon.status === 'ok' && icon.src) {
    return (
      <img
        src={icon.src}
        alt={name}
        onError={icon.onError}
        style={box}
        className={joinClasses('shrink-0 object-cover', className)}
      />
    );
  }
  return (
    <div
      role="img"
      aria-label={name}
      style={{
        ...box,
        fontSize: sizeVar ? `calc(var(${sizeVar}) * 0.42)` : `${Math.round(size * 0.42)}px`,
        backgroundColor: `hsl(${avatarHue(application?.id ?? fallbackId)}, 60%, 40%)`,
      }}
      className={joinClasses(
        'flex shrink-0 items-center justify-center font-semibold text-white',
        className,
      )}
    >
      {avatarInitials(application?.name)}
    </div>
  );
}
